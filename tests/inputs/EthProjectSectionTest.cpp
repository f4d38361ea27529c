// The Ethernet input ports in a project file, through the program's own
// writer and reader: the keys in their order, never a camera password, and
// a port's layout found by its id among the sections the file counts.
#include "device/files/ProjectReader.h"
#include "inputs/EthProjectSection.h"
#include "projects/ProjectDocument.h"
#include "projects/ProjectSectionRegistry.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace slate;

namespace {

_ETHPORT_INFO SavedEthPort(PortId id, int type, std::vector<std::uint8_t> cameras, std::array<std::uint8_t, 16> cells)
{
    _ETHPORT_INFO port;
    port.portId = id;
    port.type = type;
    port.addressPrefix = {192, 168, 1};
    port.ip = {192, 168, 1, std::uint8_t(id & 0xFF)};
    port.mask = {255, 255, 255, 0};
    for (std::uint8_t camera : cameras) {
        port.cameraBytes.push_back(camera);
        port.userNames << QStringLiteral("user%1").arg(camera);
        port.passwords << QStringLiteral("s3cret%1").arg(camera);
        port.onOff.push_back(camera % 2);
    }
    port.cameraCount = int(cameras.size());
    // Cells beyond the given ones stay zero because the array is brace-initialised, so {10, 11, 0,
    // 0} becomes sixteen cells with only the first two set.
    port.cellCameras = cells;
    return port;
}

struct EthProjectFile : testing::Test {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("wall.pro"));

    // Writes a file holding only the Ethernet section, whose lambda returns a copy of the given
    // snapshot each time the section asks for its state.
    void Save(EthProjectSnapshot snapshot)
    {
        ProjectSectionRegistry registry;
        registry.Register(std::make_shared<EthProjectSection>([snapshot] { return std::optional(snapshot); }));
        ASSERT_TRUE(WriteProjectFile(path, registry.CaptureSave({path, true})));
    }

    // "section/key=value" for every key of the Ethernet sections, in the file's order.
    QStringList Keys() const
    {
        QStringList keys;
        QString section;
        // A missing or unreadable file gives an empty text and so no keys, which the comparison
        // then reports.
        const std::optional<QString> text = ReadProjectText(path);
        for (const QString &line : text.value_or(QString()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            // A header line "[NAME]" switches the current section, with the brackets cut off. Keys
            // are kept only under names starting with ETH, which covers both ETHPORT and each
            // ETH_INFO-n.
            if (line.startsWith(QLatin1Char('[')))
                section = line.mid(1, line.size() - 2);
            else if (section.startsWith(QLatin1String("ETH")))
                keys << section + QLatin1Char('/') + line;
        }
        return keys;
    }
};

TEST_F(EthProjectFile, KeysInTheirOrderWithoutPasswords)
{
    // Port 0x3000 (12288) has cameras 10 and 11, and a second port has none. The count given is 2,
    // matching the two ports.
    Save({2, {SavedEthPort(0x3000, 1, {10, 11}, {10, 11, 0, 0}), SavedEthPort(0x3001, 0, {}, {})}, {}, {}});
    QStringList expected{"ETHPORT/ETHPORTNUM=2",
                         "ETH_INFO-0/ETHPORT=12288",
                         "ETH_INFO-0/ETHTYPE=1",
                         "ETH_INFO-0/ETHPORTIP=192.168.1.0",
                         "ETH_INFO-0/ETHPORTMASK=255.255.255.0",
                         "ETH_INFO-0/ETHIPNUM=2",
                         "ETH_INFO-0/ETHIPLIST-0=192.168.1.10",
                         "ETH_INFO-0/ETHIPUSERNAME-0=user10",
                         "ETH_INFO-0/ETHIPONOFF-0=0",
                         "ETH_INFO-0/ETHIPLIST-1=192.168.1.11",
                         "ETH_INFO-0/ETHIPUSERNAME-1=user11",
                         "ETH_INFO-0/ETHIPONOFF-1=1"};
    // Every port writes all sixteen cells, the unset ones as 0.
    for (int t = 0; t < 16; ++t)
        expected << QStringLiteral("ETH_INFO-0/ETHTYPEIP-%1=%2").arg(t).arg(t == 0 ? 10 : t == 1 ? 11 : 0);
    expected << "ETH_INFO-1/ETHPORT=12289" << "ETH_INFO-1/ETHTYPE=0" << "ETH_INFO-1/ETHPORTIP=192.168.1.1"
             << "ETH_INFO-1/ETHPORTMASK=255.255.255.0" << "ETH_INFO-1/ETHIPNUM=0";
    for (int t = 0; t < 16; ++t)
        expected << QStringLiteral("ETH_INFO-1/ETHTYPEIP-%1=0").arg(t);
    EXPECT_EQ(Keys(), expected);
    // The passwords filled in by SavedEthPort must appear nowhere in the file, not only under the
    // Ethernet sections.
    EXPECT_FALSE(ReadProjectText(path).value_or(QString()).contains(QStringLiteral("s3cret")));
}

TEST_F(EthProjectFile, ALayoutIsFoundByItsPortAmongTheCountedSectionsOnly)
{
    // Three sections written, the file counts two: the third is never searched.
    EthProjectSnapshot snapshot{2,
                                {SavedEthPort(0x3001, 2, {5}, {5, 6, 7, 8, 9}), SavedEthPort(12288, 1, {}, {1, 2, 3, 4}),
                                 SavedEthPort(0x3005, 3, {}, {9, 9, 9, 9})},
                                {},
                                {}};
    Save(snapshot);
    // 12288 is 0x3000 written in decimal. 0x3005 is the third, uncounted section and 0x3009 was
    // never written, so neither gives a record.
    const struct {
        PortId port;
        bool found;
        int type;
        std::uint8_t firstCell;
    } cases[] = {{12288, true, 1, 1}, {0x3001, true, 2, 5}, {0x3005, false, 0, 0}, {0x3009, false, 0, 0}};
    for (const auto &c : cases) {
        const std::optional<EthLayoutRecord> record = ReadPortTypeFromProject(path, c.port);
        ASSERT_EQ(record.has_value(), c.found) << c.port;
        if (!record)
            continue;
        EXPECT_EQ(record->portId, c.port);
        EXPECT_EQ(record->type, c.type);
        EXPECT_EQ(record->cells[0], c.firstCell);
    }
    // The second port's cell list {5, 6, 7, 8, 9} reaches the fifth cell, so the layout of 0x3001
    // holds 9 there.
    EXPECT_EQ(ReadPortTypeFromProject(path, 0x3001)->cells[4], 9);
    // A file that does not exist gives no record rather than a failure.
    EXPECT_FALSE(ReadPortTypeFromProject(dir.filePath(QStringLiteral("none.pro")), 12288));
}

} // namespace
