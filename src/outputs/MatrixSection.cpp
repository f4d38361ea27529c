/*
 * Reads and writes the project file's matrix section for a MatrixRouting reached through a
 * callback. A full load creates a Reader that collects the two counts and the cabling key by key.
 * Its Finish drops outputs beyond the count. Its Apply hands everything to the routing and then
 * runs the loaded callback. A save copies the counts and one key per cabled output into a closure
 * that writes the INI document later.
 */
#include "outputs/MatrixSection.h"

#include "device/files/IniDoc.h"
#include "device/files/LeadingInt.h"
#include "device/files/Profile.h"

namespace slate {

namespace {

const QString kSection = QStringLiteral("MATRIX_SETTING");

QString OutputKey(int output) { return QStringLiteral("MATRIX_OUTPUT%1").arg(output); }

class Reader : public ProjectSectionReader {
public:
    Reader(std::function<MatrixRouting *()> routing, std::function<void()> loaded)
        : routing_(std::move(routing)), loaded_(std::move(loaded))
    {
    }

    void Entry(const ProjectEntry &, ProjectLoadReport &) override {}

    bool LooksUp(QStringView section) const override
    {
        return SameNameIgnoringCase(section, kSection);
    }
    bool LooksUpWithDash() const override { return false; }

    void Lookup(QStringView, QStringView key, QStringView value, ProjectLoadReport &) override
    {
        // Every key's value is read the same way, from at most kValueChars characters; only the
        // three kinds of key below use the number.
        const int number = LeadingInt(value.left(MatrixSection::kValueChars));
        // MATRIX_OUTPUTNUM is tested before the MATRIX_OUTPUT prefix, which it also starts with.
        if (key.compare(u"MATRIX_INPUTNUM", Qt::CaseInsensitive) == 0) {
            inputCount_ = number;
        } else if (key.compare(u"MATRIX_OUTPUTNUM", Qt::CaseInsensitive) == 0) {
            outputCount_ = number;
        } else if (key.startsWith(u"MATRIX_OUTPUT", Qt::CaseInsensitive)) {
            // Only outputs a matrix can have are kept, whatever the file holds.
            bool ok = false;
            // 13 is the length of "MATRIX_OUTPUT". The suffix must be exactly the number's decimal
            // form, so "MATRIX_OUTPUT7" sets output 7 while "MATRIX_OUTPUT07" or "MATRIX_OUTPUT+7"
            // is skipped.
            const int output = key.sliced(13).toInt(&ok);
            if (ok && output >= 1 && output <= kMatrixPortCount && key.sliced(13) == QString::number(output))
                cabling_[output] = PortId(number);
        }
    }

    void Finish(ProjectLoadReport &) override
    {
        // Outputs beyond the count given are not the matrix's.
        const int outputs = std::clamp(outputCount_, 0, kMatrixPortCount);
        // Example: MATRIX_OUTPUTNUM=4 drops MATRIX_OUTPUT5 and above, and a missing or zero count
        // drops all cabling.
        std::erase_if(cabling_, [outputs](const auto &pair) { return pair.first > outputs; });
    }

    void Apply(ProjectLoadReport &) override
    {
        // The routing is fetched when the load is applied, not when the reader was made; loaded_
        // runs even without a routing.
        if (MatrixRouting *routing = routing_ ? routing_() : nullptr)
            routing->LoadFromProject(inputCount_, outputCount_, cabling_);
        if (loaded_)
            loaded_();
    }

private:
    std::function<MatrixRouting *()> routing_;
    std::function<void()> loaded_;
    int inputCount_ = 0;
    int outputCount_ = 0;
    std::map<int, PortId> cabling_;
};

} // namespace

MatrixSection::MatrixSection(std::function<MatrixRouting *()> routing, std::function<void()> loaded)
    : routing_(std::move(routing)), loaded_(std::move(loaded))
{
}

ProjectSectionWrite MatrixSection::CaptureSave(const ProjectSaveOptions &)
{
    const MatrixRouting *routing = routing_ ? routing_() : nullptr;
    if (!routing)
        return {};
    // One key per matrix output: of two inputs on one output the first in key
    // order, the one a load would take back.
    std::map<int, PortId> cabling;
    // emplace keeps the first input per output in the map's input order. Inputs 3 and 7 both
    // cabled to output 2 give cabling[2] = 3, so only (2, 3) is written.
    for (const auto &[input, output] : routing->InputToOutput())
        cabling.emplace(output, input);
    std::vector<std::pair<int, PortId>> keys;
    for (const auto &[input, output] : routing->InputToOutput())
        if (cabling.at(output) == input)
            keys.emplace_back(output, input);
    // The closure holds copies of the counts and keys, so it writes the routing as it was at
    // capture, whenever it runs.
    return [inputs = routing->InputCount(), outputs = routing->OutputCount(), keys](IniDoc &doc) {
        doc.SetValue(kSection, QStringLiteral("MATRIX_INPUTNUM"), QString::number(inputs));
        doc.SetValue(kSection, QStringLiteral("MATRIX_OUTPUTNUM"), QString::number(outputs));
        for (const auto &[output, input] : keys)
            doc.SetValue(kSection, OutputKey(output), QString::number(input));
    };
}

std::unique_ptr<ProjectSectionReader> MatrixSection::NewReader(const ProjectLoadOptions &options)
{
    // Loads of any other kind get no reader and do not read this section.
    if (options.kind != ProjectLoadKind::Full)
        return nullptr;
    return std::make_unique<Reader>(routing_, loaded_);
}

} // namespace slate
