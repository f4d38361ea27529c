#include "device/files/WriteFolderNotes.h"

#include "device/files/Profile.h"

#include <QDir>
#include <QFileInfo>

namespace slate {

namespace {

// The note's own write in the settings starts a write too: it notes nothing.
thread_local bool t_noting = false;

QString KeyOf(qsizetype index) { return QStringLiteral("Folder%1").arg(index + 1); }

// A folder whose name a settings line gives back as it is.
bool FitsOneLine(const QString &folder)
{
    if (folder.isEmpty() || OneLineText(folder) != folder || folder.trimmed() != folder)
        return false;
    return !(folder.size() >= 2 && folder.startsWith(u'"') && folder.endsWith(u'"'));
}

} // namespace

WriteFolderNotes::WriteFolderNotes(QString settingsPath) : m_settings(std::move(settingsPath))
{
    if (m_settings.isEmpty())
        return;
    // Its folder, and where a link in its place leads: a write of the
    // settings must never wait for a note, which writes them.
    const QFileInfo settings(m_settings);
    m_unnoted << QFileInfo(settings.absolutePath()).canonicalFilePath();
    if (const QString target = settings.canonicalFilePath(); !target.isEmpty())
        m_unnoted << QFileInfo(target).absolutePath();
    m_earlier = Read(m_settings);
}

QStringList WriteFolderNotes::Read(const QString &settingsPath)
{
    QStringList folders;
    const std::optional<ProfileFile> file = ProfileFile::Load(settingsPath);
    if (!file)
        return folders;
    bool inSection = false;
    for (const QString &line : file->lines()) {
        const ProfileLine parsed = ParseProfileLine(line);
        if (parsed.kind == ProfileLine::Section)
            inSection = parsed.name.compare(QStringView(kSection), Qt::CaseInsensitive) == 0;
        else if (inSection && parsed.kind == ProfileLine::Key && !parsed.value.isEmpty()
                 && !folders.contains(parsed.value.toString()) && folders.size() < 2 * kMaxNoted)
            folders << parsed.value.toString();
    }
    return folders;
}

void WriteFolderNotes::Note(const QString &folder)
{
    if (t_noting || m_settings.isEmpty() || m_unnoted.contains(folder) || !FitsOneLine(folder))
        return;
    // Held while the note is written: a second write in the same folder
    // waits until the note is on the disk.
    std::lock_guard lock(m_lock);
    if (m_noted.contains(folder) || m_noted.size() >= kMaxNoted)
        return;
    m_noted << folder;
    if (!m_earlier.contains(folder))
        (void)WriteLocked();
}

QStringList WriteFolderNotes::Earlier() const
{
    std::lock_guard lock(m_lock);
    return m_earlier;
}

void WriteFolderNotes::Cleaned(const QStringList &folders)
{
    std::lock_guard lock(m_lock);
    const qsizetype before = m_earlier.size();
    m_earlier.removeIf([&folders](const QString &folder) { return folders.contains(folder); });
    if (m_earlier.size() != before)
        (void)WriteLocked();
}

bool WriteFolderNotes::WriteLocked() const
{
    QStringList all = m_earlier;
    for (const QString &folder : m_noted)
        if (!all.contains(folder))
            all << folder;
    t_noting = true;
    const QString section = QString::fromUtf16(kSection);
    bool written = false;
    if (QFileInfo::exists(m_settings)) {
        written = EditProfileFile(m_settings, [&](ProfileFile &file) {
            file.RemoveSections([&section](QStringView name) { return name.compare(section, Qt::CaseInsensitive) == 0; });
            for (qsizetype i = 0; i < all.size(); ++i)
                file.SetValue(section, KeyOf(i), all[i]);
        });
    } else if (!all.isEmpty()) {
        // Made as the settings are made: readable by their owner only.
        written = WriteProfileString(m_settings, section, KeyOf(0), all[0], FileAccess::OwnerOnly);
    }
    t_noting = false;
    return written;
}

} // namespace slate
