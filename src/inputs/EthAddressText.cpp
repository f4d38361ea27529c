/*
 * Converts between dotted IPv4 text and four-byte EthAddress values: strict parsing, a contiguity
 * check for masks, and formatting of port and camera addresses.
 */
#include "inputs/EthAddressText.h"

#include <QStringList>

namespace slate {

std::optional<EthAddress> ParseIpv4Text(QStringView text)
{
    const QList<QStringView> parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    EthAddress address{};
    for (int k = 0; k < 4; ++k) {
        const QStringView part = parts[k];
        // At most three digits, so "010" passes as 10 and toInt never overflows; the digit loop
        // turns away the signs toInt would take.
        if (part.isEmpty() || part.size() > 3)
            return std::nullopt;
        for (QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        const int value = part.toInt();
        if (value > 255)
            return std::nullopt;
        address[std::size_t(k)] = std::uint8_t(value);
    }
    return address;
}

bool IsContiguousMask(const EthAddress &mask)
{
    const std::uint32_t bits = std::uint32_t(mask[0]) << 24 | std::uint32_t(mask[1]) << 16
                               | std::uint32_t(mask[2]) << 8 | mask[3];
    // Ones from the top: the inverse plus one is a power of two (or zero).
    const std::uint32_t hosts = ~bits;
    return (hosts & (hosts + 1)) == 0;
}

QString FormatIpv4(const EthAddress &a)
{
    return QStringLiteral("%1.%2.%3.%4").arg(a[0]).arg(a[1]).arg(a[2]).arg(a[3]);
}

QString CameraAddressText(const std::array<std::uint8_t, 3> &prefix, std::uint8_t camera)
{
    return FormatIpv4({prefix[0], prefix[1], prefix[2], camera});
}

} // namespace slate
