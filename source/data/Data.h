#pragma once

#include <memory>

namespace data
{
class SerializedData;

// Root of every record of the library.
class Data
{
public:
    Data() = default;
    Data (const Data&) = default;
    Data& operator= (const Data&) = default;
    virtual ~Data() = default;
};

// A record that can turn itself into a sectioned byte block and back (see SerializedData.h).
class SerializableData
{
public:
    SerializableData() = default;
    SerializableData (const SerializableData&) = default;
    SerializableData& operator= (const SerializableData&) = default;
    virtual ~SerializableData() = default;

    virtual std::unique_ptr<SerializedData> serialize() const = 0;

    // Fills the record from the bytes; true when they were read completely.
    virtual bool deserialize (const SerializedData& serializedData) = 0;
};
} // namespace data
