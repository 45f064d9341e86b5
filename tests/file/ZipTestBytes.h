#pragma once

#include "support/Bytes.h"

#include <juce_core/juce_core.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

/** Byte helpers for ZIP tests, written without the code under test. */
namespace ziptest
{

using testsupport::ascii;
using testsupport::Bytes;
using testsupport::join;
using testsupport::le16;
using testsupport::le32;
using testsupport::patch16;
using testsupport::patch32;
using testsupport::toBlock;
using testsupport::toBytes;

inline std::uint32_t crcOf (const Bytes& bytes)
{
    return std::uint32_t (crc32 (0, bytes.data(), uInt (bytes.size())));
}

/** Raw deflate, as the archive's entries hold it. */
inline Bytes rawDeflate (const Bytes& data, int level = 5)
{
    z_stream z {};
    deflateInit2 (&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    Bytes out (deflateBound (&z, uLong (data.size())));
    z.next_in = const_cast<Bytef*> (data.data());
    z.avail_in = uInt (data.size());
    z.next_out = out.data();
    z.avail_out = uInt (out.size());
    deflate (&z, Z_FINISH);
    out.resize (z.total_out);
    deflateEnd (&z);
    return out;
}

/** One entry of a hand-made archive: its payload as it is to be stored, and the header fields. */
struct HandEntry
{
    std::string name;
    Bytes payload;
    unsigned method = 8;
    std::uint32_t crc = 0;
    std::uint32_t uncompressedSize = 0;

    static HandEntry deflated (const std::string& name, const Bytes& data)
    {
        return { name, rawDeflate (data), 8, crcOf (data), std::uint32_t (data.size()) };
    }

    static HandEntry stored (const std::string& name, const Bytes& data, unsigned method = 0)
    {
        return { name, data, method, crcOf (data), std::uint32_t (data.size()) };
    }
};

/** Lays the entries out as a plain ZIP archive, independently of the builder. */
inline Bytes handArchive (const std::vector<HandEntry>& entries)
{
    Bytes locals, directory;

    for (const auto& e : entries)
    {
        const auto fields = join ({ le16 (e.method), le16 (0), le16 (0x4221), le32 (e.crc),
                                    le32 (std::uint32_t (e.payload.size())), le32 (e.uncompressedSize),
                                    le16 (unsigned (e.name.size())), le16 (0) });
        directory = join ({ directory, le32 (0x02014b50), le16 (20), le16 (10), le16 (0), fields,
                            le16 (0), le16 (0), le16 (0), le32 (0), le32 (std::uint32_t (locals.size())),
                            ascii (e.name) });
        locals = join ({ locals, le32 (0x04034b50), le16 (10), le16 (0), fields, ascii (e.name), e.payload });
    }

    return join ({ locals, directory, le32 (0x06054b50), le16 (0), le16 (0), le16 (unsigned (entries.size())),
                   le16 (unsigned (entries.size())), le32 (std::uint32_t (directory.size())),
                   le32 (std::uint32_t (locals.size())), le16 (0) });
}

} // namespace ziptest
