#pragma once

// A zip package written byte by byte: its parts stored (not packed), then
// any number of empty entries, with the Zip64 records a package of more than
// 65,535 entries needs. Hundreds of thousands of entries take milliseconds
// here; added through libzip they take seconds.
#include <QByteArray>
#include <QtEndian>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace slate::test {

namespace detail {

inline std::uint32_t Crc32(const QByteArray &bytes)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = table[(crc ^ std::uint8_t(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

template <class T>
void Put(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

} // namespace detail

// parts: (name, contents); then `emptyEntries` entries named "pad/<n>".
inline QByteArray StoredZip(const std::vector<std::pair<QByteArray, QByteArray>> &parts, int emptyEntries)
{
    using detail::Put;
    QByteArray files;
    QByteArray directory;
    const auto add = [&](const QByteArray &name, const QByteArray &data) {
        const auto offset = std::uint32_t(files.size());
        const std::uint32_t crc = detail::Crc32(data);
        Put<std::uint32_t>(files, 0x04034b50);
        Put<std::uint16_t>(files, 20); // version needed
        Put<std::uint16_t>(files, 0);  // flags
        Put<std::uint16_t>(files, 0);  // stored
        Put<std::uint32_t>(files, 0);  // time and date
        Put<std::uint32_t>(files, crc);
        Put<std::uint32_t>(files, std::uint32_t(data.size()));
        Put<std::uint32_t>(files, std::uint32_t(data.size()));
        Put<std::uint16_t>(files, std::uint16_t(name.size()));
        Put<std::uint16_t>(files, 0); // no extra field
        files += name;
        files += data;
        Put<std::uint32_t>(directory, 0x02014b50);
        Put<std::uint16_t>(directory, 45); // made by
        Put<std::uint16_t>(directory, 20); // needed
        Put<std::uint16_t>(directory, 0);
        Put<std::uint16_t>(directory, 0);
        Put<std::uint32_t>(directory, 0);
        Put<std::uint32_t>(directory, crc);
        Put<std::uint32_t>(directory, std::uint32_t(data.size()));
        Put<std::uint32_t>(directory, std::uint32_t(data.size()));
        Put<std::uint16_t>(directory, std::uint16_t(name.size()));
        Put<std::uint16_t>(directory, 0); // extra
        Put<std::uint16_t>(directory, 0); // comment
        Put<std::uint16_t>(directory, 0); // disk
        Put<std::uint16_t>(directory, 0); // internal attributes
        Put<std::uint32_t>(directory, 0); // external attributes
        Put<std::uint32_t>(directory, offset);
        directory += name;
    };
    for (const auto &[name, data] : parts)
        add(name, data);
    for (int k = 0; k < emptyEntries; ++k)
        add("pad/" + QByteArray::number(k), QByteArray());
    const std::uint64_t entries = parts.size() + std::uint64_t(emptyEntries);
    const auto directoryOffset = std::uint64_t(files.size());
    QByteArray zip = files + directory;
    const bool zip64 = entries > 0xFFFF;
    if (zip64) {
        const auto recordOffset = std::uint64_t(zip.size());
        Put<std::uint32_t>(zip, 0x06064b50);
        Put<std::uint64_t>(zip, 44); // the record's size after this field
        Put<std::uint16_t>(zip, 45);
        Put<std::uint16_t>(zip, 45);
        Put<std::uint32_t>(zip, 0);
        Put<std::uint32_t>(zip, 0);
        Put<std::uint64_t>(zip, entries);
        Put<std::uint64_t>(zip, entries);
        Put<std::uint64_t>(zip, std::uint64_t(directory.size()));
        Put<std::uint64_t>(zip, directoryOffset);
        Put<std::uint32_t>(zip, 0x07064b50);
        Put<std::uint32_t>(zip, 0);
        Put<std::uint64_t>(zip, recordOffset);
        Put<std::uint32_t>(zip, 1);
    }
    const std::uint16_t count = zip64 ? 0xFFFF : std::uint16_t(entries);
    Put<std::uint32_t>(zip, 0x06054b50);
    Put<std::uint16_t>(zip, 0);
    Put<std::uint16_t>(zip, 0);
    Put<std::uint16_t>(zip, count);
    Put<std::uint16_t>(zip, count);
    Put<std::uint32_t>(zip, std::uint32_t(directory.size()));
    Put<std::uint32_t>(zip, std::uint32_t(directoryOffset));
    Put<std::uint16_t>(zip, 0); // no comment
    return zip;
}

} // namespace slate::test
