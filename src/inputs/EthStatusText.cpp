/*
 * Turns a status code reported by an Ethernet board into the status log's line in the panel's
 * language. TextsOf picks the code's pattern in three languages, and LanguageOf maps the language
 * name to one of them. EthStatusText then fills %1 with the port's name and, when the pattern has
 * %2, the camera address built from the port's prefix and the detail byte. A code without a
 * pattern, or a language other than the three, gives an empty string.
 */
#include "inputs/EthStatusText.h"

#include "inputs/EthAddressText.h"

namespace slate {

namespace {

// Other stands for every language name without texts; EthStatusText returns an empty string for
// it.
enum class Language { English, Chinese, Russian, Other };

// The names must match exactly, case included: "english" falls through to Other.
Language LanguageOf(const QString &name)
{
    if (name == QLatin1String("English"))
        return Language::English;
    if (name == QLatin1String("Chinese"))
        return Language::Chinese;
    if (name == QLatin1String("Russian"))
        return Language::Russian;
    return Language::Other;
}

// %1 the port's name, %2 the camera's address. Codes 12 and 14 are acted on
// and never logged; 7 and 255 have no text.
struct StatusTexts {
    const char *english;
    const char *chinese;
    const char *russian;
};

// Codes 0 to 6 index kTexts directly. Code 13 has its own text, and 7, 12, 14 and 255 give null.
// Any other code, for example 9 or 200, gets the unknown-error text.
const StatusTexts *TextsOf(std::uint8_t code)
{
    static const StatusTexts kTexts[] = {
        {"Eth Port:%1,State OK", "Eth Port:%1,IP:%2,状态正常", "Eth Port:%1,состояние в норме"},
        {"Eth Port:%1,Network equipment Numbers Exceeded The Limit Of 128", "Eth Port:%1,存储网络设备已超过最大接入数量",
         "Eth Port:%1,число сетевых устройств превысило предел 128"},
        {"Eth Port:%1,New Network equipment", "Eth Port:%1,搜索到新设备", "Eth Port:%1,найдено новое сетевое устройство"},
        {"Eth Port:%1,IP:%2,Network equipment is not exsit", "Eth Port:%1,IP:%2,网络设备不存在",
         "Eth Port:%1,IP:%2,сетевое устройство не найдено"},
        {"Eth Port:%1,IP:%2,User name or password error", "Eth Port:%1,IP:%2,网络设备的用户名或密码错误",
         "Eth Port:%1,IP:%2,неверное имя пользователя или пароль"},
        {"Eth Port:%1,IP:%2,Connect Failed", "Eth Port:%1,IP:%2,网络设备连接失败",
         "Eth Port:%1,IP:%2,не удалось подключиться"},
        {"Eth Port:%1,IP:%2,Network equipment is self locking", "Eth Port:%1,IP:%2,网络设备自锁",
         "Eth Port:%1,IP:%2,сетевое устройство заблокировано"},
    };
    static const StatusTexts kInterrupt = {"Eth Port:%1,IP:%2,Network data interrupt",
                                           "Eth Port:%1,IP:%2,网络数据中断,请检查网络设备及网络连接状况",
                                           "Eth Port:%1,IP:%2,поток данных прерван, проверьте устройство и сеть"};
    static const StatusTexts kUnknown = {"Eth Port:%1,Unknown Error", "Eth Port:%1,未知错误",
                                         "Eth Port:%1,неизвестная ошибка"};
    // The bound is the table's length, seven rows. A row appended to kTexts would raise it to
    // eight, and code 7 would then get that row instead of reaching the null case below.
    if (code < std::size(kTexts))
        return &kTexts[code];
    switch (code) {
    case 7:
    // The header's constants: 12, 14 and the empty slot 255.
    case kEthStatusReady:
    case kEthStatusDone:
    case kEthStatusEmpty:
        return nullptr;
    case 13:
        return &kInterrupt;
    default:
        return &kUnknown;
    }
}

} // namespace

QString EthStatusText(std::uint8_t code, std::uint8_t detail, const QString &portName,
                      const std::array<std::uint8_t, 3> &prefix, const QString &language)
{
    const StatusTexts *texts = TextsOf(code);
    const Language lang = LanguageOf(language);
    // The pattern is resolved before the language is checked, so a code without text returns empty
    // in any language.
    if (!texts || lang == Language::Other)
        return {};
    const char *pattern = lang == Language::English   ? texts->english
                          : lang == Language::Chinese ? texts->chinese
                                                      : texts->russian;
    // The patterns are UTF-8 literals, which the Chinese and Russian texts need.
    const QString text = QString::fromUtf8(pattern);
    // One pass over the pattern: markers inside the name stay as they are.
    if (text.contains(QLatin1String("%2")))
        return text.arg(portName, CameraAddressText(prefix, detail));
    // The same code can take different fields by language: code 0's English pattern has only %1,
    // while its Chinese one also names the camera's address through %2.
    return text.arg(portName);
}

} // namespace slate
