#pragma once

// The texts a widget draws itself (and its children), as its paint code
// draws them: the widget rendered onto a device that keeps each text item
// and draws nothing.
#include <QPaintDevice>
#include <QPaintEngine>
#include <QStringList>
#include <QTextItem>
#include <QWidget>

namespace slate::test {

class TextRecordingDevice : public QPaintDevice {
public:
    explicit TextRecordingDevice(QSize size) : m_engine(this), m_size(size) {}
    ~TextRecordingDevice() override
    {
        // A painter still open on it would reach a device half gone.
        if (paintingActive())
            m_engine.end();
    }

    QPaintEngine *paintEngine() const override { return const_cast<Engine *>(&m_engine); }
    const QStringList &Texts() const { return m_texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        case PdmNumColors: return 0x7fffffff;
        case PdmWidthMM: return m_size.width() * 254 / 960;
        case PdmHeightMM: return m_size.height() * 254 / 960;
        default: return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TextRecordingDevice *device) : QPaintEngine(AllFeatures), m_device(device) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        // Qt's own forms of these call each other: each is given a body.
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath &) override {}
        void drawTextItem(const QPointF &, const QTextItem &item) override { m_device->m_texts << item.text(); }
        Type type() const override { return User; }

    private:
        TextRecordingDevice *m_device;
    };

    Engine m_engine;
    QSize m_size;
    QStringList m_texts;
};

// The texts the widget draws now, in the order drawn.
inline QStringList DrawnTexts(QWidget &widget)
{
    TextRecordingDevice device(widget.size());
    widget.render(&device, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return device.Texts();
}

} // namespace slate::test
