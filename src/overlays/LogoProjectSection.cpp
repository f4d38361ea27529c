/*
 * Saves and loads the per-output logo records as LOGOINFO-n sections of a project file.
 * CaptureSave merges the parked records in kept_ with the output table's records by index, and
 * hands back a writer that owns that snapshot. NewReader empties kept_ for a full load and returns
 * a LogoSectionReader, which collects entries into records by section number. Its Apply stores
 * each record whose port the table knows and passes it to apply_; it parks the rest in kept_ for
 * the next save. WriteLogoSlotMasks rewrites only the LOGOVALID key of the given sections.
 */
#include "overlays/LogoProjectSection.h"

#include "device/files/IniDoc.h"
#include "device/files/LeadingInt.h"
#include "device/files/Profile.h"
#include "device/tables/OutputTable.h"

namespace slate {

namespace {

const QString kFamily = QStringLiteral("LOGOINFO");

void writeRecord(IniDoc &doc, int output, const _LOGO_INFO &logo)
{
    // Thumbnails have no key here; CaptureSave clears them before this is reached.
    const QString section = LogoProjectSection::SectionName(output);
    auto put = [&](const QString &key, const QString &value) { doc.SetValue(section, key, value); };
    auto num = [&](const char *key, long long value) { put(QString::fromLatin1(key), QString::number(value)); };
    num("LOGOINDEX", logo.choice);
    num("LOGOOPPORT", logo.port);
    num("LOGOR", logo.red);
    num("LOGOG", logo.green);
    num("LOGOB", logo.blue);
    num("LOGO0LOAD", logo.loadValues[0]);
    num("LOGO1LOAD", logo.loadValues[1]);
    num("LOGO2LOAD", logo.loadValues[2]);
    num("LOGOVALID", logo.slotMask);
    // File paths pass through OneLineText before they are stored as values; the numbers are
    // written in decimal.
    for (int k = 0; k < kLogoPathCount; ++k)
        put(QStringLiteral("LOGOFILEPATH-%1").arg(k), OneLineText(logo.filePaths[std::size_t(k)]));
    for (int k = 0; k < kLogoChoiceCount; ++k) {
        num(qPrintable(QStringLiteral("LOGOHACT-%1").arg(k)), logo.widths[std::size_t(k)]);
        num(qPrintable(QStringLiteral("LOGOVACT-%1").arg(k)), logo.heights[std::size_t(k)]);
    }
}

// Keeps the low byte of the leading number. For example, "300" gives 300 & 0xFF = 44.
std::uint8_t byteOf(QStringView value)
{
    return std::uint8_t(LeadingInt(value) & 0xFF);
}

} // namespace

class LogoSectionReader : public ProjectSectionReader {
public:
    explicit LogoSectionReader(LogoProjectSection &owner) : owner_(owner) {}

    bool LooksUpAny() const override { return false; }
    void Entry(const ProjectEntry &entry, ProjectLoadReport &report) override
    {
        if (entry.family != kFamily)
            return;
        // A section number outside kProjectMaxCount is reported as skipped and changes nothing.
        if (!ProjectIndexInRange(entry.number, kProjectMaxCount)) {
            report.Skip(entry.section, QStringLiteral("output number out of range"));
            return;
        }
        // One record under construction: a key a section lacks keeps the value before.
        _LOGO_INFO &r = current_;
        const ProjectKey key = SplitProjectKey(entry.key);
        const QStringView v = entry.value;
        // With a negative key number, the whole key is matched against the plain names. An unknown
        // name returns before the record is stored, so a section holding only unknown keys gets no
        // record.
        if (key.number < 0) {
            if (entry.key == QLatin1String("LOGOINDEX")) {
                const int choice = LeadingInt(v);
                // An out-of-range choice falls back to 0 rather than being rejected.
                r.choice = choice >= 0 && choice < kLogoChoiceCount ? choice : 0;
            } else if (entry.key == QLatin1String("LOGOOPPORT"))
                r.port = PortId(LeadingInt(v) & 0xFFFF);
            else if (entry.key == QLatin1String("LOGOR"))
                r.red = byteOf(v);
            else if (entry.key == QLatin1String("LOGOG"))
                r.green = byteOf(v);
            else if (entry.key == QLatin1String("LOGOB"))
                r.blue = byteOf(v);
            else if (entry.key == QLatin1String("LOGO0LOAD"))
                r.loadValues[0] = LeadingInt(v);
            else if (entry.key == QLatin1String("LOGO1LOAD"))
                r.loadValues[1] = LeadingInt(v);
            else if (entry.key == QLatin1String("LOGO2LOAD"))
                r.loadValues[2] = LeadingInt(v);
            else if (entry.key == QLatin1String("LOGOVALID"))
                r.slotMask = byteOf(v);
            else
                return;
        } else if (key.name == QLatin1String("LOGOFILEPATH") && key.number < kLogoPathCount) {
            // Numbered keys at or beyond kLogoPathCount or kLogoChoiceCount fall through to the
            // final else and are ignored.
            r.filePaths[std::size_t(key.number)] = v.toString();
        } else if (key.name == QLatin1String("LOGOHACT") && key.number < kLogoChoiceCount) {
            r.widths[std::size_t(key.number)] = std::uint16_t(LeadingInt(v));
        } else if (key.name == QLatin1String("LOGOVACT") && key.number < kLogoChoiceCount) {
            r.heights[std::size_t(key.number)] = std::uint16_t(LeadingInt(v));
        } else {
            return;
        }
        // The map entry is overwritten after each accepted key, so it holds the record as it stood
        // at its section's last recognised key.
        records_[entry.number] = r;
    }

    bool NumberedFamily(QStringView family) const override { return family == kFamily; }

    void Apply(ProjectLoadReport &) override
    {
        // Records are applied in section-number order. One whose port the table lacks is parked in
        // kept_. One whose port is found replaces any parked copy, is stored in the table, and
        // only then reaches apply_.
        for (const auto &[number, record] : records_) {
            if (!owner_.outputs_.FindOutputByPortId(record.port)) {
                owner_.kept_[number] = record;
                continue;
            }
            owner_.kept_.erase(number);
            owner_.outputs_.SetOutputLogoInfo(record);
            if (owner_.apply_)
                owner_.apply_(record);
        }
    }

private:
    LogoProjectSection &owner_;
    // Shared by every section of one load, which is why a key missing from a section keeps the
    // earlier section's value.
    _LOGO_INFO current_;
    LogoProjectSection::Records records_;
};

LogoProjectSection::LogoProjectSection(OutputTable &outputs, std::function<void(const _LOGO_INFO &)> apply)
    : outputs_(outputs), apply_(std::move(apply))
{
}

QString LogoProjectSection::SectionName(int output)
{
    // Example: output 3 gives "LOGOINFO-3".
    return kFamily + QLatin1Char('-') + QString::number(output);
}

QStringList LogoProjectSection::Families() const
{
    return {kFamily};
}

ProjectSectionWrite LogoProjectSection::CaptureSave(const ProjectSaveOptions &)
{
    // Kept records go in first, and a table entry at the same index overwrites them, since the
    // entry's index is its section number.
    Records records = kept_;
    const auto entries = outputs_.entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].logo) {
            _LOGO_INFO copy = *entries[i].logo;
            copy.thumbnails = {}; // never written
            records[int(i)] = std::move(copy);
        }
    }
    // With no records there is no writer, so no LOGOINFO section is produced.
    if (records.empty())
        return {};
    // The lambda owns its map, so table changes made after the capture do not alter what it
    // writes.
    return [records = std::move(records)](IniDoc &doc) {
        for (const auto &[output, logo] : records)
            writeRecord(doc, output, logo);
    };
}

std::unique_ptr<ProjectSectionReader> LogoProjectSection::NewReader(const ProjectLoadOptions &options)
{
    // A project opened anew brings its own records; a file laid over keeps them.
    if (options.kind == ProjectLoadKind::Full)
        kept_.clear();
    return std::make_unique<LogoSectionReader>(*this);
}

bool WriteLogoSlotMasks(const QString &projectFile, const std::vector<std::pair<int, std::uint8_t>> &masks)
{
    bool ok = true;
    // The write comes before "&& ok", so every mask is still written after one fails. The result
    // is false if any write failed.
    for (const auto &[output, mask] : masks)
        ok = WriteProfileString(projectFile, LogoProjectSection::SectionName(output), QStringLiteral("LOGOVALID"),
                                QString::number(mask))
             && ok;
    return ok;
}

} // namespace slate
