/*
 * Turns a platform::FileWriteFailure into one phrase for the operator, choosing the English,
 * Chinese or Russian wording through ByLanguage. The failure's kind decides the text first, and
 * only a System failure falls through to its errno value in failure.error. When failure.owner is
 * non-empty, the phrase names that account as the holder of the file, folder or link. NotAFileText
 * builds the phrase for a path taken by something that is not a plain file.
 */
#include "device/files/FileWriteFailureText.h"

#include "device/files/SettingsFile.h"

#include <cerrno>
#include <cstring>

namespace slate {

namespace {

// What has the file's name, and whose it is when not the operator's.
QString NotAFileText(const platform::FileWriteFailure &failure)
{
    using What = platform::FileWriteFailure::What;
    // All three translations of what stands at the path are carried together, so one ByLanguage
    // call can pick among them later.
    struct Words {
        const char *english;
        const char *chinese;
        const char *russian;
    };
    // Any kind other than Folder, Pipe or Socket is named a device.
    const Words what = failure.what == What::Folder ? Words{"a folder", "文件夹", "папка"}
                       : failure.what == What::Pipe ? Words{"a named pipe (FIFO)", "命名管道 (FIFO)", "именованный канал (FIFO)"}
                       : failure.what == What::Socket ? Words{"a socket", "套接字", "сокет"}
                                                      : Words{"a device", "设备", "устройство"};
    // With no owner the phrase leaves out the account. With one, a Folder owned by "backup" reads
    // "a folder of the account backup has that name".
    if (failure.owner.isEmpty())
        return ByLanguage(QStringLiteral("%1 has that name"), QStringLiteral("该名称属于一个%1"),
                          QStringLiteral("это имя носит %1"))
            .arg(ByLanguage(what.english, what.chinese, what.russian));
    return ByLanguage(QStringLiteral("%1 of the account %2 has that name"),
                      QStringLiteral("该名称属于账户 %2 的一个%1"),
                      QStringLiteral("это имя носит %1 учётной записи %2"))
        .arg(ByLanguage(what.english, what.chinese, what.russian), failure.owner);
}

} // namespace

QString FileWriteFailureText(const platform::FileWriteFailure &failure)
{
    using Kind = platform::FileWriteFailure::Kind;
    // Every kind except System returns from this switch. System breaks out to the errno switch
    // below.
    switch (failure.kind) {
    case Kind::None:
        // With nothing failed there is nothing to tell the operator.
        return {};
    case Kind::ReadOnly:
        if (failure.owner.isEmpty())
            return ByLanguage("the file is read-only", "该文件为只读", "файл доступен только для чтения");
        return ByLanguage("the file is the account %1's and read-only", "该文件属于账户 %1，且为只读",
                          "файл принадлежит учётной записи %1 и доступен только для чтения")
            .arg(failure.owner);
    case Kind::NotAFile:
        return NotAFileText(failure);
    case Kind::ForeignFile:
        return ByLanguage("the file there is the account %1's, and in this shared folder only its owner may replace it",
                          "该文件属于账户 %1，在此共享文件夹中只有其所有者可以替换它",
                          "файл принадлежит учётной записи %1, а в этой общей папке заменить его может только "
                          "владелец")
            .arg(failure.owner);
    case Kind::BrokenLink:
        if (failure.owner.isEmpty())
            return ByLanguage("it is a link that leads to no file", "它是一个不指向任何文件的链接",
                              "это ссылка, которая не ведёт ни к какому файлу");
        return ByLanguage("it is a link of the account %1 that leads to no file",
                          "它是账户 %1 的一个不指向任何文件的链接",
                          "это ссылка учётной записи %1, которая не ведёт ни к какому файлу")
            .arg(failure.owner);
    case Kind::ForeignLink:
        if (failure.owner.isEmpty())
            return ByLanguage("a link on its way is one another account made in a shared folder",
                              "其路径上有一个其他账户在共享文件夹中创建的链接",
                              "на пути к нему есть ссылка, созданная другой учётной записью в общей папке");
        return ByLanguage("a link on its way is one the account %1 made in a shared folder",
                          "其路径上有一个账户 %1 在共享文件夹中创建的链接",
                          "на пути к нему есть ссылка, созданная учётной записью %1 в общей папке")
            .arg(failure.owner);
    case Kind::Busy:
        return ByLanguage("other saves of it are still at work", "该文件的其他保存仍在进行",
                          "другие сохранения этого файла ещё не закончены");
    // Both placeholders are filled in one arg call, %1 with failure.name and %2 with
    // failure.owner. Each translation may therefore put them in either order, as the Chinese text
    // does.
    case Kind::NamesTaken:
        if (!failure.owner.isEmpty())
            return ByLanguage("the names its save needs beside it are taken by files of the account %2 that the "
                              "program may not remove, such as \"%1\"",
                              "保存它所需的、位于其旁边的名称已被账户 %2 的文件占用，程序无法删除这些文件，例如“%1”",
                              "имена, нужные рядом с ним для сохранения, заняты файлами учётной записи %2, которые "
                              "программа не может удалить, например «%1»")
                .arg(failure.name, failure.owner);
        return ByLanguage("the names its save needs beside it are taken by files the program may not remove, such as "
                          "\"%1\"",
                          "保存它所需的名称已被其旁边程序无法删除的文件占用，例如“%1”",
                          "имена, нужные рядом с ним для сохранения, заняты файлами, которые программа не может "
                          "удалить, например «%1»")
            .arg(failure.name);
    case Kind::System:
        break;
    }
    // Reached only for Kind::System. Related errno values share one phrase: EACCES with EPERM,
    // ENOSPC with EDQUOT, and ENOENT with ENOTDIR.
    switch (failure.error) {
    case EACCES:
    case EPERM:
        if (!failure.owner.isEmpty())
            return ByLanguage("the program may not write in its folder, which is the account %1's",
                              "程序无权写入其所在文件夹（该文件夹属于账户 %1）",
                              "программе запрещена запись в его папку, которая принадлежит учётной записи %1")
                .arg(failure.owner);
        return ByLanguage("the program may not write in its folder", "程序无权写入其所在文件夹",
                          "программе запрещена запись в его папку");
    case ENOSPC:
    case EDQUOT:
        return ByLanguage("the disk is full", "磁盘已满", "диск заполнен");
    case EROFS:
        return ByLanguage("the disk can only be read", "磁盘为只读", "диск доступен только для чтения");
    case ENOENT:
    case ENOTDIR:
        return ByLanguage("its folder does not exist", "其所在文件夹不存在", "его папка не существует");
    case ENAMETOOLONG:
        return ByLanguage("the name is too long", "名称过长", "имя слишком длинное");
    default:
        // Any other errno gives the system's own message from strerror, decoded from the local
        // 8-bit encoding.
        return ByLanguage("the system reports: %1", "系统报告：%1", "система сообщает: %1")
            .arg(QString::fromLocal8Bit(std::strerror(failure.error)));
    }
}

} // namespace slate
