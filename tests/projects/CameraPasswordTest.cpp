// Camera passwords of the Ethernet input ports never reach a project file,
// and a password found in a file (an older installation wrote them) is never
// handed to a reader.
#include "ProjectTestSupport.h"
#include "device/files/ProjectReader.h"
#include "projects/ProjectDocument.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace slate {
namespace {

// Runs one section owner through a save and a load. Its save writes a username, a password and a
// switch into ETH_INFO-0, and its reader records each key it is handed. The test checks the saved
// file's text, then parses a hand-written older file and checks which keys reached the reader. The
// password is dropped both on the way from the owner to the file and on the way from the file to
// the reader.
class EthernetOwner : public ProjectSectionOwner {
public:
    QStringList keysRead;

    ProjectFillStep FillStep() const override { return ProjectFillStep::EthernetInputs; }
    QStringList Families() const override { return {QStringLiteral("ETH_INFO")}; }
    ProjectSectionWrite CaptureSave(const ProjectSaveOptions &) override
    {
        return [](IniDoc &doc) {
            const QString section = QStringLiteral("ETH_INFO-0");
            doc.SetValue(section, QStringLiteral("ETHIPUSERNAME-0"), QStringLiteral("admin"));
            // Written on purpose: the saved file must lack both this key and its value.
            doc.SetValue(section, QStringLiteral("ETHIPPASSWORD-0"), QStringLiteral("s3cret-pass"));
            doc.SetValue(section, QStringLiteral("ETHIPONOFF-0"), QStringLiteral("1"));
        };
    }
    std::unique_ptr<ProjectSectionReader> NewReader(const ProjectLoadOptions &) override
    {
        class Reader : public ProjectSectionReader {
        public:
            explicit Reader(QStringList &keys) : keys_(keys) {}
            // Records only the key, so the test sees exactly which entries were passed through.
            void Entry(const ProjectEntry &entry, ProjectLoadReport &) override { keys_ << entry.key.toString(); }
            void Apply(ProjectLoadReport &) override {}

        private:
            QStringList &keys_;
        };
        return std::make_unique<Reader>(keysRead);
    }
};

TEST(CameraPasswordTest, NeverWrittenNeverRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wall.pro"));
    auto owner = std::make_shared<EthernetOwner>();
    ProjectSectionRegistry registry;
    registry.Register(owner);
    ASSERT_TRUE(WriteProjectFile(path, registry.CaptureSave({path, true})));
    const QString text = *ReadProjectText(path);
    EXPECT_FALSE(text.contains(QStringLiteral("s3cret")));
    EXPECT_FALSE(text.contains(QStringLiteral("ETHIPPASSWORD")));
    EXPECT_TRUE(text.contains(QStringLiteral("ETHIPUSERNAME-0=admin")));

    const QString older = dir.filePath(QStringLiteral("older.pro"));
    // Both the numbered and the bare password key are present, and both must be filtered out; only
    // ETHTYPE may arrive.
    ASSERT_TRUE(test::writeAll(older, test::utf16File(QStringLiteral(
                                          "[ETH_INFO-0]\r\nETHIPPASSWORD-0=old\r\nETHIPPASSWORD=x\r\nETHTYPE=2\r\n"))));
    auto readers = registry.NewReaders({older});
    ASSERT_TRUE(ParseProjectFile(older, readers).opened);
    EXPECT_EQ(owner->keysRead, QStringList{QStringLiteral("ETHTYPE")});
}

} // namespace
} // namespace slate
