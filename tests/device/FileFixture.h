#pragma once

#include "device/files/SettingsFile.h"
#include "platform/LegacyCodePage.h"
#include "platform/ProgramFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace slate::test {

// A fresh program folder for each test, with the process-wide paths and the
// legacy code page put back afterwards.
class FileFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        platform::setProgramFolder(dir_.path() + QLatin1Char('/'));
        SetInfoIniPath(path("Info.ini"));
    }
    void TearDown() override
    {
        platform::setProgramFolder({});
        SetInfoIniPath({});
        platform::setLegacyCodePage("CP1252");
    }

    QString path(const QString &name) const { return dir_.filePath(name); }

    static void writeBytes(const QString &file, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    static QByteArray readBytes(const QString &file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll();
    }
    // Readable and writable by the owner, by nobody else.
    static bool isOwnerOnly(const QString &file)
    {
        struct stat st {};
        return ::stat(QFile::encodeName(file).constData(), &st) == 0 && (st.st_mode & 0777) == 0600;
    }
    // The mark FF FE and the text as UTF-16LE.
    static QByteArray utf16(const QString &text)
    {
        QByteArray out("\xFF\xFE", 2);
        for (QChar c : text)
            out.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        return out;
    }
    // The text as UTF-16BE, with the mark FE FF or without one.
    static QByteArray utf16be(const QString &text, bool mark = true)
    {
        QByteArray out = mark ? QByteArray("\xFE\xFF", 2) : QByteArray();
        for (QChar c : text)
            out.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        return out;
    }

private:
    QTemporaryDir dir_;
};

} // namespace slate::test
