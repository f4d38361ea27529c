#pragma once

#include "controls/ControlIdMap.h"
#include "controls/StretchedPicture.h"
#include "workarea/WorkAreaTypes.h"

#include <QHash>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <array>
#include <functional>

namespace slate {

class CButtonST;
class CGdipButton;
class SceneList;

// Where the tiles of a scene panel lie: slots in rows of 64-pixel tiles
// below the 46-pixel header, rows 92 pixels apart, pages of whole rows.
struct SceneTileGrid {
    static constexpr int kTileWidth = 64;
    static constexpr int kTileHeight = 48;
    static constexpr int kTop = 46;
    static constexpr int kRowPitch = 92;

    int perRow = 1;
    int rows = 1;

    static SceneTileGrid ForClient(QSize client, bool oneRow);
    int PerPage() const { return perRow * rows; }
    int PageCount(int slotCount) const { return slotCount <= 0 ? 1 : (slotCount + PerPage() - 1) / PerPage(); }
    int PageOfSlot(int slot) const { return slot / PerPage() + 1; }
    QRect Tile(int slot) const;
};

// The frame both scene panels share: a caption strip that moves the panel,
// a close button that hides it, page buttons at the right of the header
// (with arrows once there are more than five pages, so every page can be
// reached) and the tiles of the current page.
class SceneTilePanel : public QWidget, public ControlIdMap {
    Q_OBJECT
public:
    static constexpr int kVisiblePageButtons = 5;
    static constexpr int kCloseButton = 32917;

    SceneTilePanel(SceneList &list, PanelType type, const std::array<int, kVisiblePageButtons> &pageIds,
                   QWidget *parent);

    SceneList &List() const { return m_list; }
    PanelType Type() const { return m_type; }
    int CurrentPage() const { return m_nCurPage; }
    int PageCount() const { return m_nPageCount; }
    const SceneTileGrid &Grid() const { return m_grid; }
    void SetPage(int page);
    // The page buttons as shown: their pages, left to right.
    std::vector<int> ShownPages() const;
    CButtonST *PageButton(int k) const { return m_pageButtons[std::size_t(k)]; }
    CButtonST *PreviousPageButton() const { return m_prevPage; }
    CButtonST *NextPageButton() const { return m_nextPage; }
    // The slot under a point of the current page; -1 when none.
    int SlotAt(QPoint p) const;
    QRect SlotTile(int slot) const { return m_grid.Tile(slot); }
    // Where a slot's name is drawn: the box below its tile, cut at the
    // panel's bottom edge.
    QRect NameArea(const QRect &tile) const;
    // The scene a slot shows; empty for a slot without one (the add tile).
    QString SlotName(int slot) const;
    void Relayout();
    // What makes the work area show this panel's view, asked before a scene
    // is loaded for a look (the view's entry keeps the state to go back to).
    void SetViewEntry(std::function<void()> enter) { m_enterView = std::move(enter); }
    // After a relabelling: the header's controls placed for their captions
    // and the header strip repainted; the tiles stay as they are.
    void RelayoutHeader();

signals:
    void buttonStateChanged(bool released);
    // Closed by the operator (its close button), not minimised.
    void closed();

protected:
    virtual int SlotCount() const = 0;
    virtual bool OneRow() const = 0;
    virtual void PaintSlot(QPainter &painter, int slot, const QRect &tile) = 0;
    virtual QString Title() const = 0;
    // How far below its tile a scene's name may run.
    virtual int NameBoxHeight() const = 0;
    // Places what stands left of the page label (x = its left edge).
    virtual void LayoutHeader(int pageLabelLeft) { (void)pageLabelLeft; }
    virtual void PaintHeaderExtras(QPainter &painter) { (void)painter; }
    virtual void OnSlotClicked(int slot, QPoint p) { (void)slot, (void)p; }
    virtual void OnSlotDoubleClicked(int slot, QPoint p) { (void)slot, (void)p; }

    void EnterView() const
    {
        if (m_enterView)
            m_enterView();
    }
    // A scene's picture at (tile left + 8, tile top) and its name in the
    // lines its name area holds, the last ending in "…" when the name goes on
    // (the whole name shows on hover).
    void PaintSceneTile(QPainter &painter, const QRect &tile, const QString &picture, const QString &name,
                        bool selected);
    QString m_strPageLabel;
    QFont m_headerFont;
    // Where the page label is drawn, left of the page buttons.
    QRect PageLabelRect() const { return m_rcPageLabel; }

    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void layoutPageButtons();

    SceneList &m_list;
    PanelType m_type;
    SceneTileGrid m_grid;
    int m_nPageCount = 1;
    int m_nCurPage = 1;
    std::array<CButtonST *, kVisiblePageButtons> m_pageButtons{};
    std::array<int, kVisiblePageButtons> m_buttonPages{};
    CButtonST *m_prevPage = nullptr;
    CButtonST *m_nextPage = nullptr;
    CGdipButton *m_btnClose = nullptr;
    QRect m_rcPageLabel;
    std::function<void()> m_enterView;
    QHash<QString, QImage> m_pictures; // loaded once per file, never per paint
    StretchedPicture m_background;
};

} // namespace slate
