/*
 * Implements the copy-on-write PCM store. Each buffer holds a shared pointer to a byte vector, and
 * readers go straight to it. Every writing path either allocates a fresh vector or calls detach,
 * which copies the vector unless ownsBytesAlone finds this buffer its sole holder. Zero lengths go
 * through clear(), leaving a null pointer. The 16-bit accessors read and write little-endian
 * values over the same bytes.
 */
#include "data/PcmBuffer.h"

#include "data/LittleEndian.h"

#include <algorithm>
#include <atomic>
#include <cassert>

namespace x58064_data
{
uint8_t* PcmBuffer::getWritableData()
{
    if (isEmpty())
        return nullptr;

    // Unshares before handing out the pointer, so writes through it never reach another copy.
    detach();
    return bytes->data();
}

void PcmBuffer::setSize (size_t numBytes)
{
    // An unchanged size returns before any detach, so a shared buffer stays shared.
    if (numBytes == getSize())
        return;

    if (numBytes == 0)
    {
        clear();
        return;
    }

    // As sole holder, resizing in place is invisible to others, and vector::resize zero-fills any
    // growth.
    if (ownsBytesAlone())
    {
        bytes->resize (numBytes);
        return;
    }

    // Shared or absent: build the new bytes without copying more than is kept.
    auto resized = std::make_shared<std::vector<uint8_t>> (numBytes);
    // Copies only the kept prefix into the zero-filled new vector: shrinking 100 bytes to 40
    // copies 40, and growing 40 to 100 copies 40 and leaves 60 zeros.
    if (bytes != nullptr)
        std::copy_n (bytes->begin(), std::min (numBytes, bytes->size()), resized->begin());
    bytes = std::move (resized);
}

void PcmBuffer::ensureSize (size_t numBytes)
{
    if (numBytes > getSize())
        setSize (numBytes);
}

void PcmBuffer::replace (const void* newBytes, size_t numBytes)
{
    if (numBytes == 0)
    {
        clear();
        return;
    }

    const auto* first = static_cast<const uint8_t*> (newBytes);
    // A fresh vector every time, so buffers that shared the old bytes keep them.
    bytes = std::make_shared<std::vector<uint8_t>> (first, first + numBytes);
}

void PcmBuffer::replace (std::vector<uint8_t> newBytes)
{
    if (newBytes.empty())
        clear();
    else
        bytes = std::make_shared<std::vector<uint8_t>> (std::move (newBytes));
}

int16_t PcmBuffer::getValue16 (size_t index) const
{
    assert (index < getNumValues16());
    // Index 3 reads bytes 6 and 7, low byte first, so the bytes FF FF give -1.
    return static_cast<int16_t> (data::readLittleEndian16 (bytes->data() + 2 * index));
}

void PcmBuffer::setValue16 (size_t index, int16_t value)
{
    assert (index < getNumValues16());
    data::writeLittleEndian (getWritableData() + 2 * index, static_cast<uint16_t> (value), 2);
}

void PcmBuffer::replaceWithValues16 (const int16_t* values, size_t numValues)
{
    std::vector<uint8_t> newBytes (2 * numValues);
    for (size_t i = 0; i < numValues; ++i)
        data::writeLittleEndian (newBytes.data() + 2 * i, static_cast<uint16_t> (values[i]), 2);
    // Zero values give an empty vector, which replace turns into clear().
    replace (std::move (newBytes));
}

bool PcmBuffer::sharesBytesWith (const PcmBuffer& other) const noexcept
{
    // Two empty buffers with null pointers do not count as sharing.
    return bytes != nullptr && bytes == other.bytes;
}

bool PcmBuffer::operator== (const PcmBuffer& other) const
{
    // If exactly one side is empty, the sizes differ, so std::equal is never reached with a null
    // pointer.
    if (bytes == other.bytes || (isEmpty() && other.isEmpty()))
        return true;

    return getSize() == other.getSize() && std::equal (bytes->begin(), bytes->end(), other.bytes->begin());
}

bool PcmBuffer::ownsBytesAlone() const noexcept
{
    // A count of 1 means no other buffer refers to these bytes.
    if (bytes == nullptr || bytes.use_count() != 1)
        return false;

    // A copy on another thread may just have let go of the bytes; its last reads of them must
    // happen before our writes. (Releasing a reference is an acquire-release operation.)
    std::atomic_thread_fence (std::memory_order_acquire);
    return true;
}

void PcmBuffer::detach()
{
    if (bytes != nullptr && ! ownsBytesAlone())
        bytes = std::make_shared<std::vector<uint8_t>> (*bytes);
}
} // namespace x58064_data
