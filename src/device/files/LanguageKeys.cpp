/*
 * Lists the language keys the program looks up, for a test to check the language files against.
 * LanguageKeys builds one flat list in the order appended: the schedule table's keys first, then,
 * window by window, caption keys IDD<id>_Title, control keys IDS_<id> and named IDS_ keys.
 * LanguageKeyFamilies gives numbered runs as a prefix and inclusive bounds instead of writing out
 * each key. AllLanguageKeys appends those runs, expanded, after the flat list. Nothing is cached,
 * so each call builds its lists anew.
 */
#include "device/files/LanguageKeys.h"

#include "device/tables/TextTables.h"

namespace slate {

// Numbered keys are formed with arg, so id 1052 gives IDS_1052 in plain decimal without padding;
// named keys are ASCII literals taken through fromLatin1. A caption and a control may share a
// number, as IDD32872_Title and IDS_32872 do, because their prefixes keep them apart.
QStringList LanguageKeys()
{
    // Filled in a fixed order; a key appended twice would appear twice, since nothing here removes
    // repeats.
    QStringList keys;
    // Walks every ScheduleText value from 0 up to kScheduleTextCount - 1 and asks the table for
    // its key, so a text added to the enum within that count is listed without a change here.
    for (int i = 0; i < kScheduleTextCount; ++i)
        keys.append(ScheduleTextKey(static_cast<ScheduleText>(i)));
    // The main window's tabs and status labels, by control id.
    for (int id : {1052, 1001, 1002, 1135, 1170, 1100, 1176})
        keys.append(QStringLiteral("IDS_%1").arg(id));
    // The network connection dialog and the connection panel.
    keys.append(QStringLiteral("IDD118_Title"));
    // Sixteen control ids for the two windows named above; the order inside a braced list only
    // sets the order of the result.
    for (int id : {1079, 1201, 1205, 1223, 1077, 1081, 1226, 33152, 33156, 33158, 33159, 33157, 33153, 33154,
                   32861, 32872})
        keys.append(QStringLiteral("IDS_%1").arg(id));
    // The COM connection dialog.
    keys.append(QStringLiteral("IDD167_Title"));
    // Five keys, IDS_1236 to IDS_1086 in the order shown, each following the dialog's caption key.
    for (int id : {1236, 1237, 1238, 1240, 1086})
        keys.append(QStringLiteral("IDS_%1").arg(id));
    // The login and change-password dialogs (their captions have no text).
    for (int id : {33076, 33078, 33082, 33087, 33075, 33074, 33077, 33080})
        keys.append(QStringLiteral("IDS_%1").arg(id));
    // The firmware dialog.
    keys.append(QStringLiteral("IDD168_Title"));
    // Ten control keys; as with the network and COM dialogs, the caption key is appended just
    // before the controls.
    for (int id : {33057, 33061, 33060, 33063, 33059, 33058, 33054, 33056, 33062, 33055})
        keys.append(QStringLiteral("IDS_%1").arg(id));
    // The system status window's group boxes.
    for (int id : {1235, 1293, 1294, 1302, 1303, 1304, 1305, 1307})
        keys.append(QStringLiteral("IDS_%1").arg(id));
    // The main menu.
    for (const char *key : {"IDS_FILE", "IDS_FILE_LOGIN", "IDS_FILE_CHANGEPW", "IDS_FILE_LOGOUT", "IDS_FILE_NEW",
                            "IDS_FILE_OPEN", "IDS_FILE_SAVE", "IDS_FILE_EXIT", "IDS_FILE_LOADPRESET",
                            "IDS_FILE_SAVEPRESET", "IDS_CONFIG", "IDS_CONFIG_UPLOAD", "IDS_CONFIG_DOWNLOAD",
                            "IDS_CONFIG_RESET", "IDS_CONFIG_NETWORKDSP", "IDS_CONFIG_PRESETCFG",
                            "IDS_CONFIG_FIRMWAREUPDATE", "ID_CONFIGURATION_CAPTIONSETTING", "IDS_CONFIG_MATRIXSETTING",
                            "IDS_CONFIGURATION_OUTPUTMANAGEMENT", "IDS_FUNCTION", "IDS_FUNCTION_BK",
                            "IDS_FUNCTION_BKSETTING", "IDS_FUNCTION_BACKGROUNDDISPLAY", "IDS_SCHEDULE",
                            "IDS_SCHEDULE_ONLINE", "IDS_SCHEONLINE_CUSTOM", "IDS_SCHEONLINE_RUN", "IDS_CONNECT",
                            "IDS_CONNECT_NETWORK", "IDS_CONNECT_COM", "IDS_LANGUAGE", "IDS_LANGUAGE_CHINESE",
                            "IDS_LANGUAGE_ENGLISH", "IDS_HELP", "IDS_HELP_ABOUT"})
        keys.append(QString::fromLatin1(key));
    // Messages of the start-up and of the connection windows.
    for (const char *key : {"IDS_TIPS", "IDS_FOLDER_READONLY", "IDS_FOLDER_READONLY_OWNER", "IDS_SETTINGS_KEPT_ASIDE", "IDS_SETTINGS_UNREADABLE",
                            "IDS_SETTINGS_LINES_LEFT_OUT", "IDS_COM_BAD_BAUD", "IDS_COM_TIMEOUT_TOO_LONG",
                            "IDS_SEARCH_MACHINE", "IDS_NET_NOTHING_FOUND", "IDS_NET_NO_ANSWER", "IDS_NET_NO_CHANNEL", "IDS_LOCK_LAYERS",
                            "IDS_TCP_NOT_ACCEPTED"})
        keys.append(QString::fromLatin1(key));
    // Reading and writing the processor's state.
    for (const char *key : {"IDS_READ_INCOMPLETE", "IDS_READ_NO_INPUTS", "IDS_READ_NO_OUTPUTS",
                            "IDS_READ_MISSING_OUTPUTS", "IDS_READ_MISSING_INPUTS", "IDS_READ_MISSING_SCREENS",
                            "IDS_READ_MISSING_LAYER_PLACES", "IDS_READ_MISSING_LAYER_PLACES_ONLY",
                            "IDS_READ_MISSING_SHOWN_LAYERS", "IDS_READ_MISSING_GROUPS", "IDS_LINK_LOST_READ", "IDS_READ_NOTHING_KEPT",
                            "IDS_LINK_LOST_WAIT", "IDS_LINK_LOST_WRITE", "IDS_WRITE_NO_ANSWER", "IDS_BUSY_STOP_READ",
                            "IDS_CUT_DOWNLOAD_ASK", "IDS_CUT_DOWNLOAD_LINK_BACK", "IDS_CUT_DOWNLOAD_PROCESSOR_ASKS",
                            "IDS_CUT_DOWNLOAD_CHANGES_LOST", "IDS_CUT_DOWNLOAD_LOOK", "IDS_READ_NO_PORTS_KEPT",
                            "IDS_READ_AFTER_DOWNLOAD", "IDS_PRESET_AFTER_DOWNLOAD", "IDS_CLOSE_EMPTY_LAYOUT"})
        keys.append(QString::fromLatin1(key));
    // The processor's settings a read did not bring.
    for (const char *key : {"IDS_READ_MISSING_SIGNALS", "IDS_READ_MISSING_TIMING", "IDS_READ_MISSING_LEVELS",
                            "IDS_READ_MISSING_BLENDING", "IDS_READ_MISSING_GAMMA", "IDS_READ_MISSING_MULTIPREVIEW",
                            "IDS_WRITE_UNREAD_SETTINGS", "IDS_WRITE_READ_IN_PART"})
        keys.append(QString::fromLatin1(key));
    // The canvas context menu.
    for (const char *key : {"IDS_TOP", "IDS_BOTTOM", "IDS_COPY", "IDS_PASTE", "IDS_DELLAYER", "IDS_DELALLLAYERS",
                            "IDS_INPUTSETTING", "IDS_SETSRC", "IDS_DELBORDERS", "IDS_NEWSCREEN", "IDS_DELSCREEN",
                            "IDS_DELALLSCREEN", "IDS_SCREENPROP", "IDS_DLSETTING", "IDS_SPLITSCREEN"})
        keys.append(QString::fromLatin1(key));
    // The layer list panel.
    for (const char *key : {"IDS_LAYERLIST_TITLE", "IDS_LAYERLIST_ON", "IDS_LAYERLIST_OFF", "IDS_LAYER_LIMIT",
                            "IDS_LAYER_ALREADY_ON"})
        keys.append(QString::fromLatin1(key));
    // The Ethernet input boards panel.
    keys.append(QStringLiteral("IDD32843_Title"));
    // Six control ids, each giving IDS_<id>, placed after the panel's caption key IDD32843_Title.
    for (int id : {33012, 33013, 33014, 33015, 33016, 33086})
        keys.append(QStringLiteral("IDS_%1").arg(id));
    keys.append(QStringLiteral("IDS_IPCONNECT"));
    // Named keys follow the numbered ones of the same panel; both forms end up as plain strings in
    // the one list.
    for (const char *key : {"IDS_ETH_IMPORT_BUSY", "IDS_ETH_EXPORT_BUSY", "IDS_ETH_EXPORT_DONE", "IDS_ETH_IP_ADDRESS",
                            "IDS_ETH_SUBNET_MASK", "IDS_ETH_SELECT_ALL", "IDS_ETH_NO_CAMERA", "IDS_ETH_SIGNAL_OFF",
                            "IDS_ETH_CAMERA_ON", "IDS_ETH_CAMERA_OFF"})
        keys.append(QString::fromLatin1(key));
    keys.append(QStringLiteral("IDS_LOGIN_NO_SODIUM"));
    // The type names of the file dialogs: scenes, schedules, projects,
    // background and caption pictures, firmware, camera lists.
    for (const char *key : {"IDS_SCENE_FILE_TYPE", "IDS_SCHEDULE_FILE_TYPE", "IDS_PROJECT_FILE_TYPE",
                            "IDS_BACKGROUND_FILE_TYPE", "IDS_CAPTION_FILE_TYPE", "IDS_FIRMWARE_FILE_TYPE",
                            "IDS_XLSX_FILE_TYPE", "IDS_XLS_FILE_TYPE", "IDS_ALL_FILES_TYPE"})
        keys.append(QString::fromLatin1(key));
    // The layer side panel: its frame, the layer properties, the remark
    // label, the groups and their membership window.
    for (const char *key : {"IDD116_Title", "IDD148_Title", "IDS_MEDIA_TITLE", "IDS_MEDIA_TAB_SWITCH",
                            "IDS_MEDIA_TAB_INFO", "IDS_REMARK_MODE_TRANSPARENT", "IDS_REMARK_MODE_TRANSLUCENT",
                            "IDS_REMARK_MODE_OPAQUE", "IDS_REMARK_OUT_OF_LAYER", "IDS_REMARK_MORE_SCREENS",
                            "IDS_REMARK_NO_SCREEN", "IDS_REMARK_TIMEOUT", "IDS_REMARK_NO_ANSWER", "IDS_REMARK_REFUSED",
                            "IDS_REMARK_RENDER_FAILED", "IDS_UPLOAD_BUSY", "IDS_GROUP_TIME_ERROR"})
        keys.append(QString::fromLatin1(key));
    // Twenty-seven control ids for the layer side panel's parts, appended after its named keys,
    // including the two captions IDD116_Title and IDD148_Title.
    for (int id : {1060, 1070, 1071, 1072, 1073, 1074, 1123, 1124, 1125, 1126, 1228, 1229, 1230, 1231, 1233, 1341,
                   33123, 33136, 33138, 33139, 33140, 33141, 33142, 33147, 33148, 33149, 33150})
        keys.append(QStringLiteral("IDS_%1").arg(id));
    // The caption settings panel.
    keys.append(QStringLiteral("IDD32898_Title"));
    // Fourteen control ids, followed by the panel's named messages.
    for (int id : {33098, 33099, 33100, 33101, 33106, 33107, 33108, 33109, 33110, 33115, 33116, 33117, 33122, 33133})
        keys.append(QStringLiteral("IDS_%1").arg(id));
    for (const char *key : {"IDS_CAPTION_WAITING", "IDS_CAPTION_SAVING", "IDS_CAPTION_SAVE_ERROR", "IDS_CAPTION_ALPHA",
                            "IDS_CAPTION_LEFT", "IDS_CAPTION_RIGHT", "IDS_CAPTION_FREEZE", "IDS_CAPTION_CAPTION",
                            "IDS_CAPTION_COLUMN_ONOFF", "IDS_CAPTION_COLUMN_PORT", "IDS_CAPTION_COLUMN_VPOSITION",
                            "IDS_CAPTION_TIMEOUT", "IDS_CAPTION_LAYER_LIMIT", "IDS_CAPTION_PICTURE_LIMITS",
                            "IDS_CAPTION_SAVE_QUESTION", "IDS_CAPTION_UPPER", "IDS_CAPTION_NETHER", "IDS_CAPTION_NO_OUTPUT",
                            "IDS_CAPTION_SAVE_NO_ANSWER", "IDS_CAPTION_REFUSED", "IDS_CAPTION_NO_ANSWER",
                            "IDS_CAPTION_OPEN_FAILED"})
        keys.append(QString::fromLatin1(key));
    // The output information panel, the output groups and the matrix window.
    for (int id : {1132, 1041, 1043, 1039, 1040, 1343, 1143, 1144, 33084, 1167, 1342, 33164, 33166, 33165, 33169,
                   33168, 33167})
        keys.append(QStringLiteral("IDS_%1").arg(id));
    // The matrix window's caption key sits between the numbered and named keys of this group;
    // where it sits changes only the order of the list.
    keys.append(QStringLiteral("IDD200_Title"));
    // Named keys include the layer-list-like column headings IDS_OUTPUTLIST_COL0 and COL1 spelled
    // out one by one, unlike IDS_LAYERLIST_COL, which is a family.
    for (const char *key : {"IDS_OUTPUTINFO_TITLE", "IDS_OUTPUTINFO_SELECTALL", "IDS_OUTPUTGROUP_TITLE",
                            "IDS_OUTPUTLIST_TITLE", "IDS_OUTPUTLIST_COL0", "IDS_OUTPUTLIST_COL1", "IDS_OUTPUTLIST_ALL",
                            "IDS_MATRIX_NOT_CONFIGURED", "IDS_MATRIX_ALL_USED", "IDS_MATRIX_BEYOND_OUTPUTS",
                            "IDS_MATRIX_ALREADY_LINKED", "IDS_MATRIX_AUTO_CONFIG"})
        keys.append(QString::fromLatin1(key));
    // The sources panel.
    for (const char *key : {"IDS_SOURCES_TITLE", "IDS_SOURCES_PAGE", "IDS_SOURCES_PREVIEW_LIMIT", "IDS_1316"})
        keys.append(QString::fromLatin1(key));
    // The multi-preview layout editor's menus and its window properties dialog.
    for (const char *key : {"IDS_1179", "IDS_DELINPUTPORT", "IDS_MULTI_ADDPREVIEW", "IDS_MULTI_DELETEAPREVIEW",
                            "IDS_MULTI_PROPERTY", "IDD32838_Title", "IDS_1317", "IDS_1319", "IDS_1321", "IDS_1323",
                            "IDS_1325", "IDS_1326", "IDS_1327", "IDS_1328", "IDS_1329", "IDS_1330", "IDS_1335",
                            "IDS_1336", "IDS_1339"})
        keys.append(QString::fromLatin1(key));
    // The navigation bar.
    keys.append(QStringLiteral("IDD32854_Title"));
    // Both bounds are included: ten keys, IDS_32862 through IDS_32871, with no gaps.
    for (int id = 32862; id <= 32871; ++id)
        keys.append(QStringLiteral("IDS_%1").arg(id));
    // The screen properties panel, its blending side and its messages.
    keys.append(QStringLiteral("IDD107_Title"));
    // Forty-seven control ids in one list, mixing numbers in the 1000s with numbers in the 32800s
    // and 32900s; they are kept in the order written.
    for (int id : {1014, 1088, 1012, 32922, 32923, 1032, 1139, 1141, 1140, 1142, 32924, 1049, 1050, 1051, 32919,
                   32920, 32929, 32925, 32926, 32927, 32928, 1003, 1045, 32881, 32882, 32883, 32884, 32890, 32875,
                   32878, 32885, 32886, 32888, 32887, 32889, 32903, 32897, 32899, 32898, 32900, 32901, 32893, 32894,
                   32895, 32896, 32902, 32892})
        keys.append(QStringLiteral("IDS_%1").arg(id));
    // The preset panel, the name prompt and the two scene panels.
    for (int id : {32865})
        keys.append(QStringLiteral("IDD%1_Title").arg(id));
    // The loop of one id above gives IDD32865_Title; this caption is written out directly, and
    // both ways yield the same kind of string.
    keys.append(QStringLiteral("IDD155_Title"));
    for (int id : {1295, 1296, 1297, 1186, 1214, 1217})
        keys.append(QStringLiteral("IDS_%1").arg(id));
    // The schedule editor and runner.
    for (int id : {32872, 32874})
        keys.append(QStringLiteral("IDD%1_Title").arg(id));
    // Twenty-four ids; 1162 sits among the 33000s and is listed in the place shown.
    for (int id : {33023, 33043, 33036, 33035, 33034, 33033, 33042, 33032, 33031, 33030, 33029, 33028, 33027, 33026,
                   1162, 33045, 33051, 33025, 33024, 33022, 33041, 33040, 33046, 33048})
        keys.append(QStringLiteral("IDS_%1").arg(id));
    // These named screen keys come after the schedule keys, although the screen panel's numbered
    // keys were appended earlier; this affects only the order of the result.
    for (const char *key : {"IDS_BLEND_TOP_TO_BOTTOM", "IDS_BLEND_BOTTOM_TO_TOP", "IDS_SCREEN_NO_SOURCE",
                            "IDS_SCREEN_PORT_USED", "IDS_SCREEN_BAD_RESOLUTION", "IDS_SCREEN_TIPS"})
        keys.append(QString::fromLatin1(key));
    // The input list and the input signal panel (its caption under the list's id).
    for (const char *key : {"IDD122_Title", "IDS_INPUTLIST_TITLE"})
        keys.append(QString::fromLatin1(key));
    // Forty-nine control ids for these two windows, the last group, so nothing follows them in the
    // list.
    for (int id : {1089, 1090, 1091, 1092, 1093, 1096, 1097, 1102, 1103, 1104, 1105, 1106, 1107, 1108, 1109, 1111,
                   1112, 1115, 1127, 1128, 1157, 1158, 1159, 1160, 1161, 1171, 1172, 1174, 1175, 1220, 1241, 1242,
                   1244, 1245, 1246, 1247, 1301, 32448, 32449, 33001, 33002, 33003, 33004, 33005, 33065, 33070,
                   33071, 33072, 33151})
        keys.append(QStringLiteral("IDS_%1").arg(id));
    // Returned by value without the families, so a caller that wants every key uses
    // AllLanguageKeys.
    return keys;
}

// Each entry is a prefix and inclusive bounds, written out as the prefix followed by the plain
// decimal number: {IDS_LOAD_PRESET, 1, 16} stands for IDS_LOAD_PRESET1 to IDS_LOAD_PRESET16, with
// no separator and no padding.
std::vector<LanguageKeyFamily> LanguageKeyFamilies()
{
    // The four IDS_ runs hold 16, 28, 4 and 16 keys; with the two runs before them, that makes 89
    // keys in all.
    return {
        // Default names of the processor's sixteen presets.
        {QStringLiteral("IDS_LOAD_PRESET"), 1, 16},
        // Column headings of the layer list.
        {QStringLiteral("IDS_LAYERLIST_COL"), 0, 8},
        // The preset panel's labels, Load, Save and Restore buttons, by control id.
        {QStringLiteral("IDS_"), 32937, 32952},
        {QStringLiteral("IDS_"), 32968, 32995},
        {QStringLiteral("IDS_"), 33018, 33021},
        {QStringLiteral("IDS_"), 33180, 33195},
    };
}

// Calls LanguageKeys and LanguageKeyFamilies once each and builds a new list on every call.
QStringList AllLanguageKeys()
{
    QStringList keys = LanguageKeys();
    // Families are expanded in the order returned, after the whole flat list.
    for (const LanguageKeyFamily &family : LanguageKeyFamilies()) {
        // Both bounds are included, so {IDS_LAYERLIST_COL, 0, 8} gives nine keys,
        // IDS_LAYERLIST_COL0 to IDS_LAYERLIST_COL8; a family whose first lies above its last adds
        // nothing.
        for (int n = family.first; n <= family.last; ++n)
            keys.append(family.prefix + QString::number(n));
    }
    return keys;
}

} // namespace slate
