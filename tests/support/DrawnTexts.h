#pragma once

// The texts a widget draws itself (and its children), as its paint code
// draws them: the widget rendered onto a device that keeps each text item,
// with the place it takes, and draws nothing (nor clips).
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRectF>
#include <QStringList>
#include <QTextItem>
#include <QTransform>
#include <QWidget>

#include <vector>

namespace slate::test {

// One text item and the box it takes: its advance, from its ascent above
// the baseline to its descent below it, in the rendered widget's pixels.
struct DrawnText {
    QString text;
    QRectF rect;
};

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
    const std::vector<DrawnText> &Items() const { return m_items; }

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
        void updateState(const QPaintEngineState &state) override
        {
            if (state.state() & DirtyTransform)
                m_transform = state.transform();
        }
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        // Qt's own forms of these call each other: each is given a body.
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath &) override {}
        void drawTextItem(const QPointF &p, const QTextItem &item) override
        {
            const QRectF box(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
            m_device->m_items.push_back({item.text(), m_transform.mapRect(box)});
        }
        Type type() const override { return User; }

    private:
        TextRecordingDevice *m_device;
        QTransform m_transform;
    };

    Engine m_engine;
    QSize m_size;
    std::vector<DrawnText> m_items;
};

// The texts the widget draws now, in the order drawn, with their places.
inline std::vector<DrawnText> DrawnTextItems(QWidget &widget)
{
    TextRecordingDevice device(widget.size());
    widget.render(&device, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return device.Items();
}

// The same, the texts alone.
inline QStringList DrawnTexts(QWidget &widget)
{
    QStringList texts;
    for (const DrawnText &drawn : DrawnTextItems(widget))
        texts << drawn.text;
    return texts;
}

} // namespace slate::test
