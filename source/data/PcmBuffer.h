#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace x58064_data
{
// The PCM bytes of a sample, shared between copies until one of them writes: copying a buffer (and
// so a sample, a library or an undo step) costs a reference count, whatever its size, and writing
// to one copy never changes another. Reading never copies; every writing access first gives this
// buffer bytes of its own when others still share them.
//
// Not thread-safe for one buffer object; copies may be used on different threads.
class PcmBuffer
{
public:
    PcmBuffer() = default;
    PcmBuffer (const void* bytes, size_t numBytes) { replace (bytes, numBytes); }
    explicit PcmBuffer (std::vector<uint8_t> bytes) { replace (std::move (bytes)); }

    size_t getSize() const noexcept { return bytes != nullptr ? bytes->size() : 0; }
    bool isEmpty() const noexcept { return getSize() == 0; }

    // The bytes for reading; null when empty.
    const uint8_t* getData() const noexcept { return isEmpty() ? nullptr : bytes->data(); }

    // The bytes for writing (copied first when shared); null when empty.
    uint8_t* getWritableData();

    // Changes the size, keeping the bytes that fit; new bytes are 0.
    void setSize (size_t numBytes);

    // Grows to at least numBytes (zero-filled); never shrinks.
    void ensureSize (size_t numBytes);

    void replace (const void* newBytes, size_t numBytes);
    void replace (std::vector<uint8_t> newBytes);
    void clear() noexcept { bytes.reset(); }

    // 16-bit little-endian signed values, as the PCM holds them. index counts values, not bytes;
    // the index must lie within the buffer.
    size_t getNumValues16() const noexcept { return getSize() / 2; }
    int16_t getValue16 (size_t index) const;
    void setValue16 (size_t index, int16_t value);
    void replaceWithValues16 (const int16_t* values, size_t numValues);

    // True when both hold the very same bytes in memory (not merely equal bytes).
    bool sharesBytesWith (const PcmBuffer& other) const noexcept;

    bool operator== (const PcmBuffer& other) const;
    bool operator!= (const PcmBuffer& other) const { return ! operator== (other); }

private:
    bool ownsBytesAlone() const noexcept;
    void detach();

    // Never changed while another buffer refers to it.
    std::shared_ptr<std::vector<uint8_t>> bytes;
};
} // namespace x58064_data
