/*
 * Builds the names the operator sees for ports from the index, card and type fields of a PortId.
 * The QLatin1String pieces come from static tables and literals, so GetInputPortName and
 * GetOutputPortName can join them with QStringBuilder into one string. The QString builders return
 * the same words as owned strings. Only the 4K input name reads the input table, and only the
 * entry of the same port on card 0.
 */
#include "device/tables/PortName.h"

#include "device/tables/InputTable.h"
#include "device/tables/DecimalText.h"

#include <QStringBuilder>

namespace slate {

namespace {

const QString kNotAvailable = QStringLiteral("N/A");

// Cards 0-7 map to A-H. The card field can reach 15, and cards 8-15 get an empty text.
QLatin1String cardLetter(int card)
{
    static const char *const letters[] = {"A", "B", "C", "D", "E", "F", "G", "H"};
    return card < 8 ? QLatin1String(letters[card]) : QLatin1String();
}

// Cards 0-3 carry a second label in parentheses; for example card 2 gives "C(B1)". Cards 8-15 give
// an empty text.
QLatin1String outputCardText(int card)
{
    static const char *const texts[] = {"A(A1)", "B(A2)", "C(B1)", "D(B2)", "E", "F", "G", "H"};
    return card < 8 ? QLatin1String(texts[card]) : QLatin1String();
}

// DP ids on cards 0-3 name a side, and 4K ids on cards 0-4 name a quarter, where card 0 is the
// whole picture and gets no suffix. Every other id, including DP on card 4 and up, falls back to
// the card letter.
QLatin1String inputSuffix(PortId id)
{
    const int card = PortCardOf(id);
    const std::uint16_t type = PortTypeMaskOf(id);
    if (type == PortType::Dp && card <= 3) {
        static const char *const sides[] = {"A-L", "A-R", "B-L", "B-R"};
        return QLatin1String(sides[card]);
    }
    if (type == PortType::FourK && card <= 4) {
        static const char *const quarters[] = {"", "A", "B", "C", "D"};
        return QLatin1String(quarters[card]);
    }
    return cardLetter(card);
}

} // namespace

QLatin1String InputTypeNameText(PortId id, const InputTable &inputs)
{
    switch (PortTypeNumberOf(id)) {
    case 0: return QLatin1String("AV");
    case 1: return QLatin1String("VGA");
    case 2: return QLatin1String("DVI");
    case 3: return QLatin1String("HDMI");
    case 4: return QLatin1String("SDI");
    case 5:
    case 13: return QLatin1String("DP");
    case 6: return QLatin1String("Eth");
    case 12: {
        // The whole-picture entry (card 0) carries the source kind.
        const _INPUT_INFO *base = inputs.FindInputByPortId(PortId(id & 0xF87F));
        return (base && base->PORTSRC != 0) ? QLatin1String("DP 4K") : QLatin1String("HDMI4K");
    }
    default: return QLatin1String("N/A");
    }
}

QLatin1String InputSuffixText(PortId id) { return inputSuffix(id); }

QLatin1String OutputTypeText(PortId id)
{
    // Type number 2 is OutMultiPreview (0x1000 >> 11), 3 is OutEthernet, 7 is OutSdi and 8 is
    // OutHdBaseT. The other numbers below 8 read as DVI, and numbers 9-15 get no text.
    switch (const int number = PortTypeNumberOf(id)) {
    case 2: return QLatin1String("MPIP");
    case 3: return QLatin1String("ETH");
    case 7: return QLatin1String("SDI");
    case 8: return QLatin1String("HDBASE");
    default: return number < 8 ? QLatin1String("DVI") : QLatin1String();
    }
}

QLatin1String OutputCardText(PortId id) { return outputCardText(PortCardOf(id)); }

QString GetInputTypeName(PortId id, const InputTable &inputs)
{
    switch (PortTypeNumberOf(id)) {
    case 0: return QStringLiteral("AV");
    case 1: return QStringLiteral("VGA");
    case 2: return QStringLiteral("DVI");
    case 3: return QStringLiteral("HDMI");
    case 4: return QStringLiteral("SDI");
    case 5:
    case 13: return QStringLiteral("DP");
    case 6: return QStringLiteral("Eth");
    // Compares against the 4K text, so both builders decide the source kind in the same way.
    case 12: return InputTypeNameText(id, inputs) == QLatin1String("DP 4K") ? QStringLiteral("DP 4K")
                                                                             : QStringLiteral("HDMI4K");
    default: return kNotAvailable;
    }
}

QString GetInputPortName(PortId id, const InputTable &inputs)
{
    // Joined in one allocation: a load names the source of every layer.
    const DecimalText number(PortIndexOf(id) + 1);
    // Example: index 2, card 1 and type Hdmi make id 0x1882, which gives "3-HDMI B".
    return number.view() % QLatin1Char('-') % InputTypeNameText(id, inputs) % QLatin1Char(' ') % inputSuffix(id);
}

QString GetOutputPortName(PortId id)
{
    // Joined in one allocation: a load names the output of every screen.
    const DecimalText number(PortIndexOf(id) + 1);
    // Example: id 0 (index 0, card 0, type 0) gives "1-DVI A(A1)".
    return number.view() % QLatin1Char('-') % OutputTypeText(id) % QLatin1Char(' ') % OutputCardText(id);
}

QString GetOutputCardTypeName(int type)
{
    switch (type) {
    case 0:
    case 1:
    case 4:
    case 6: return QStringLiteral("DVI");
    case 2: return QStringLiteral("MPIP");
    case 3: return QStringLiteral("ETH");
    case 7: return QStringLiteral("SDI");
    case 8: return QStringLiteral("HDBASE");
    default: return {};
    }
}

QString GetInputDisplayName(PortId id, const InputTable &inputs)
{
    if (IsNoPort(id))
        return kNotAvailable;
    // With the three slot texts empty, an HDMI id yields "-HDMI ".
    return GetPortNumberText(id) + QLatin1Char('-') + GetInputTypeName(id, inputs) + QLatin1Char(' ')
        + GetPortSideText(id);
}

QString GetPortNumberText(PortId)
{
    return {};
}

QString GetPortNumberTextAnyType(PortId)
{
    return {};
}

QString GetPortSideText(PortId)
{
    return {};
}

} // namespace slate
