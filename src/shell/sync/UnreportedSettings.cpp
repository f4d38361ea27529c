/*
 * Lists the settings the tables' records still mark as unreported and turns that list into lines
 * for the operator. FindUnreportedSettings walks inputs and outputs once and files each mark under
 * its kind; MissingSettingsLines then names each kind's entries, one line per non-empty kind in a
 * fixed order. An empty Missing gives no lines.
 */
#include "shell/sync/UnreportedSettings.h"

#include "device/files/LanguageFile.h"
#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"
#include "device/tables/PortName.h"

namespace slate {

ReadBackTally::Missing FindUnreportedSettings(const InputTable &inputs, const OutputTable &outputs)
{
    ReadBackTally::Missing missing;
    for (const _INPUT_INFO &input : inputs.entries()) {
        // Entries with no port are left out of every list.
        if (!input.port)
            continue;
        if (input.signalUnreported)
            missing.inputSignals.push_back(int(input.port->index));
        // Only a four-area input's timing is written to the processor.
        if (input.unreportedAreas != 0 && PortTypeMaskOf(input.port->id) == PortType::FourK)
            missing.inputTiming.push_back(int(input.port->index));
    }
    for (std::size_t i = 0; i < outputs.entries().size(); ++i) {
        const _OUTPUT_INFO &output = outputs.entries()[i];
        if (!output.port)
            continue;
        // Blending, gamma and multi-preview go by the port's index and card, levels by the
        // output's position in the table, which MissingSettingsLines looks up again with
        // outputs.at.
        const ReadBackTally::Port port{PortIndexOf(output.port->id), PortCardOf(output.port->id)};
        if (output.screen) {
            const std::uint8_t unreported = output.screen->unreported;
            // Brightness and contrast share one entry: an output missing both is listed once under
            // levels.
            if (unreported & (kBrightnessUnreported | kContrastUnreported))
                missing.levels.push_back(int(i));
            if (unreported & kBlendingUnreported)
                missing.blending.push_back(port);
            if (unreported & kGammaUnreported)
                missing.gamma.push_back(port);
        }
        // Only a multi-preview output's layout is written to the processor.
        if (output.mpip && output.mpip->unreportedWindows != 0
            && PortTypeMaskOf(output.port->id) == PortType::OutMultiPreview)
            missing.multiPreview.push_back(port);
    }
    return missing;
}

QStringList MissingSettingsLines(const ReadBackTally::Missing &missing, const OutputTable &outputs)
{
    const auto outputName = [](const _OUTPUT_INFO *output, const QString &otherwise) {
        return output && output->port ? GetOutputPortName(output->port->id) : otherwise;
    };
    // A port with no output found, or an output without a port, is named by its numbers, index 5
    // on card 2 as "5/2".
    const auto byPort = [&](const std::vector<ReadBackTally::Port> &ports) {
        QStringList named;
        for (const auto &[index, card] : ports)
            named << outputName(outputs.FindOutputByPort(index, card), QStringLiteral("%1/%2").arg(index).arg(card));
        return named.join(QStringLiteral(", "));
    };
    QStringList lines;
    // Input indexes, and output positions below, are shown plus one: indexes {0, 3} read "1, 4".
    const auto inputNumbers = [](const std::vector<int> &indexes) {
        QStringList numbers;
        for (int index : indexes)
            numbers << QString::number(index + 1);
        return numbers.join(QStringLiteral(", "));
    };
    if (!missing.inputSignals.empty())
        lines << LoadLangString(u"IDS_READ_MISSING_SIGNALS").arg(inputNumbers(missing.inputSignals));
    if (!missing.inputTiming.empty())
        lines << LoadLangString(u"IDS_READ_MISSING_TIMING").arg(inputNumbers(missing.inputTiming));
    if (!missing.levels.empty()) {
        QStringList named;
        // An output not found at that position, or one with no port, is named by its position plus
        // one.
        for (int index : missing.levels)
            named << outputName(outputs.at(index), QString::number(index + 1));
        lines << LoadLangString(u"IDS_READ_MISSING_LEVELS").arg(named.join(QStringLiteral(", ")));
    }
    if (!missing.blending.empty())
        lines << LoadLangString(u"IDS_READ_MISSING_BLENDING").arg(byPort(missing.blending));
    if (!missing.gamma.empty())
        lines << LoadLangString(u"IDS_READ_MISSING_GAMMA").arg(byPort(missing.gamma));
    if (!missing.multiPreview.empty())
        lines << LoadLangString(u"IDS_READ_MISSING_MULTIPREVIEW").arg(byPort(missing.multiPreview));
    return lines;
}

} // namespace slate
