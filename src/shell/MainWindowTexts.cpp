/*
 * Gives the main window's messages and captions. Each is either chosen by ByLanguage from an
 * English, a Chinese and a Russian text, or read by key with LoadLangString. Those with numbers or
 * paths are filled in with QString::arg after the language is chosen, so each of the three texts
 * carries the same place markers.
 */
#include "shell/MainWindowTexts.h"

#include "device/files/LanguageFile.h"
#include "device/files/SettingsFile.h"
#include "shell/sync/ShownLayout.h"

#include <QDir>

namespace slate::MainWindowTexts {

QString Tips() { return ByLanguage("Tips", "系统提示", "Подсказка"); }

QString SendsNotConfirmed()
{
    return ByLanguage("The processor did not confirm some changes, so it may not show what the program shows.\n"
                      "Read its state back now?",
                      "部分修改未得到机器确认，机器显示的可能与软件不同。\n现在从机器读取数据吗？",
                      "Устройство не подтвердило часть изменений, и оно может показывать не то, что программа.\n"
                      "Прочитать его состояние сейчас?");
}

QString ChangesLostUnanswered()
{
    // One box a silence: it speaks of the changes still to come in it too.
    return ByLanguage("The processor was not answering and did not confirm the changes made meanwhile; they may not "
                      "have reached it. Nor does it confirm changes made until it answers again.\n"
                      "When it answers again, its state is read back and shown.",
                      "机器未应答，期间所做的修改未得到机器确认，可能未送达机器。在机器恢复应答之前所做的修改同样不会得到确认。\n"
                      "机器恢复应答后，将从机器读取数据并显示。",
                      "Устройство не отвечало и не подтвердило изменения, сделанные за это время; они могли не дойти "
                      "до него. Изменения, сделанные до того, как оно снова ответит, тоже не будут подтверждены.\n"
                      "Когда оно снова ответит, его состояние будет прочитано и показано.");
}

QString NotConnected() { return ByLanguage("System is not Connection", "系统无连接", "Система не подключена"); }

QString LayerError(int index)
{
    if (index == 255)
        return ByLanguage("Layer Error!", "图层错误！", "Ошибка слоя!");
    // Any index but 255 takes this text, and the marker shows the index counted from one: an index
    // of 3 reads as layer 4.
    return ByLanguage("The Number Of Layers Exceeded The Limit Of Screen,\t\t\t\t\t\t  \r\nThe Layer Index Is:%1.Please "
                      "Removed A Layer",
                      "图层数量超过屏幕所容纳的最大数量,\t\t\t\t\t\t  \r\n此图层为:%1,请移除一个图层",
                      "Число слоёв превышает предел экрана,\r\nномер слоя: %1. Удалите один слой")
        .arg(index + 1);
}

QString OutputsLeftOut(int leftOut, int reported)
{
    // The arguments go in the opposite order to the parameters: %1 takes reported and %2 takes
    // leftOut. So OutputsLeftOut(8, 152) reads "reports 152 outputs … 8 outputs were left out".
    return ByLanguage("The processor reports %1 outputs. The program keeps at most 72 screen outputs and 72 "
                      "multi-preview and Ethernet outputs: %2 outputs were left out.",
                      "机器报告了 %1 个输出。程序最多保留 72 个屏幕输出和 72 个多画面预监及网络输出：%2 个输出未被采用。",
                      "Устройство сообщает о %1 выходах. Программа хранит не более 72 выходов экранов и 72 выходов "
                      "мультипросмотра и Ethernet: %2 выходов не принято.")
        .arg(reported)
        .arg(leftOut);
}

QString BackgroundTimeout() { return ByLanguage("Load Background Timeout", "加载背景超时", "Время загрузки фона истекло"); }

QString NoAnswer() { return ByLanguage("The processor did not answer.", "机器没有应答。", "Устройство не отвечает."); }

QString ResetToDefault()
{
    return ByLanguage("Reset To Default!\r\nRestart The Destination After Reset", "工厂复位\r\n复位后须重启机器",
                      "Сброс к заводским настройкам!\r\nПосле сброса перезапустите устройство");
}

QString ResetToDefaultCaption() { return ByLanguage("System Tips", "系统提示", "Системная подсказка"); }

QString LastProjectMissing(const QString &last, const QString &path)
{
    // Both paths are shown with the platform's separators, so on Windows a stored "C:/shows/a.prj"
    // reads as C:\shows\a.prj.
    return ByLanguage("The last project %1 is not there (moved, removed, or on a share not mounted). "
                      "A new project begins as %2; open the last one with Open Project once it is back.",
                      "上次的工程 %1 不存在（已移动、已删除，或位于未挂载的共享位置）。"
                      "新工程以 %2 开始；待其恢复后，可用“打开工程”将其打开。",
                      "Последнего проекта %1 нет на месте (перемещён, удалён или лежит на неподключённом "
                      "общем ресурсе). Начат новый проект %2; откройте прежний через «Открыть проект», когда он "
                      "вернётся.")
        .arg(QDir::toNativeSeparators(last), QDir::toNativeSeparators(path));
}

QString Exit() { return ByLanguage("Exit", "退出", "выход"); }

QString ExitCaption() { return ByLanguage("System", "系统提示", "система"); }

QString CutDownloadQuestion(ReadAsker why)
{
    // ProcessorAsked and LostChanges each pick their own cause key. Any other value, the link's
    // return among them, takes the link-back key.
    const char16_t *cause = why == ReadAsker::ProcessorAsked ? u"IDS_CUT_DOWNLOAD_PROCESSOR_ASKS"
                            : why == ReadAsker::LostChanges  ? u"IDS_CUT_DOWNLOAD_CHANGES_LOST"
                                                             : u"IDS_CUT_DOWNLOAD_LINK_BACK";
    // The cause's text, itself looked up by key, fills the first place marker of the question's
    // text, so the question names what brought it.
    return LoadLangString(u"IDS_CUT_DOWNLOAD_ASK").arg(LoadLangString(cause));
}

} // namespace slate::MainWindowTexts
