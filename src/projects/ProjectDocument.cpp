/*
 * Turns captured section writes into one INI document, and a file back into section readers. The
 * save side runs every write into a fresh IniDoc, removes the camera password keys, then writes
 * the file. The load side decodes the file, registers each reader for its families with one
 * ProjectReader, feeds it the text and finishes it.
 */
#include "projects/ProjectDocument.h"

#include "device/files/IniDoc.h"
#include "device/files/ProjectReader.h"
#include "device/files/TextFile.h"

namespace slate {

void FillProjectDocument(IniDoc &doc, const std::vector<ProjectSectionWrite> &writes)
{
    for (const ProjectSectionWrite &write : writes)
        write(doc);
    // A password in a file would be readable by anyone who gets the file.
    doc.DropKeys(IsCameraPasswordKey);
}

bool WriteProjectFile(const QString &path, const std::vector<ProjectSectionWrite> &writes,
                      platform::FileWriteFailure *failure)
{
    IniDoc doc;
    FillProjectDocument(doc, writes);
    return doc.WriteFile(path, failure);
}

void ParseProjectText(QStringView text, std::vector<ProjectSectionRegistry::Reader> &readers,
                      ProjectLoadReport &report)
{
    ProjectReader reader;
    for (auto &entry : readers)
        reader.AddReader(entry.families, entry.reader.get());
    reader.ReadText(text, report);
    reader.Finish(report);
}

ProjectParseResult ParseProjectFile(const QString &path, std::vector<ProjectSectionRegistry::Reader> &readers)
{
    ProjectParseResult result;
    const std::optional<DecodedText> text = TextFile::Read(path);
    // On an unreadable file, opened stays false, the report stays empty, and no reader is fed.
    if (!text)
        return result;
    result.opened = true;
    // Undecodable bytes do not stop the parse; the damage note makes a full load record the file
    // as incomplete.
    if (!text->reliable)
        result.report.Damaged(QStringLiteral("the file holds bytes that no text holds"));
    ParseProjectText(text->text, readers, result.report);
    return result;
}

} // namespace slate
