#include "controls/SkinResources.h"

#include <QFile>

#include <mutex>

static void initSkinResources()
{
    Q_INIT_RESOURCE(skin);
}

namespace slate {

namespace {
void ensureResources()
{
    static std::once_flag once;
    std::call_once(once, initSkinResources);
}
} // namespace

QString PngResourcePath(int resourceId)
{
    return QStringLiteral(":/png/%1").arg(resourceId);
}

QString GifResourcePath(int resourceId)
{
    return QStringLiteral(":/gif/%1").arg(resourceId);
}

QByteArray ReadResource(const QString &path)
{
    ensureResources();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QImage LoadPngResource(int resourceId)
{
    const QByteArray data = ReadResource(PngResourcePath(resourceId));
    if (data.isEmpty())
        return {};
    return QImage::fromData(data, "PNG");
}

} // namespace slate
