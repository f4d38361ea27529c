#pragma once

#include "controls/ControlIdMap.h"
#include "layers/LayerGroups.h"

#include <QImage>
#include <QWidget>

class QScrollArea;

#include <array>
#include <memory>

namespace slate {

class CGdipButton;
class LayerList;
class CLayerGroupDlg;
class CLayerInfoDlg;
class InputTable;
class OutputTable;

// The layer side panel of the work area: a caption-less frame with two
// tabs, "Layer Switch" (the layer groups) and "Layer Info." (the selected
// layer's properties and remark label).
class CMediaInfoDlg : public QWidget, public ControlIdMap {
    Q_OBJECT
public:
    enum : int { kDialogId = 116, kButtonClose = 1165 };
    enum Tab : int { kTabGroups = 0, kTabLayerInfo = 1 };
    static constexpr QSize kMinimumSize{346, 755};
    static constexpr int kMinimumScrolledHeight = 300;

    // groups: the layer groups, which live without the panel (project sections, read-back).
    CMediaInfoDlg(LayerList &layers, LayerGroupSet &groups, const InputTable &inputs, const OutputTable &outputs,
                  QWidget *parent = nullptr);
    ~CMediaInfoDlg() override;

    CLayerInfoDlg &LayerInfo() const { return *m_pLayerInfoDlg; }
    CLayerGroupDlg &LayerGroups() const { return *m_pLayerGroupDlg; }
    LayerGroupSet &Groups() { return m_groups; }
    QString Title() const { return m_strTitle; }

    int ActiveTab() const { return m_nActiveTab; }
    QRect TabRect(int tab) const { return m_rcTab[std::size_t(tab)]; }
    void SelectTab(int tab);
    void ApplyLanguage();

signals:
    // Closed or minimised (released), or restored while shown.
    void buttonStateChanged(bool released);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRect PageRect() const;

    LayerGroupSet &m_groups;
    CLayerGroupDlg *m_pLayerGroupDlg = nullptr;
    CLayerInfoDlg *m_pLayerInfoDlg = nullptr;
    // The pages scroll when the panel is shorter than they are (a small screen).
    QScrollArea *m_pages = nullptr;
    QWidget *m_pageHolder = nullptr;
    CGdipButton *m_btnClose = nullptr;
    std::array<QRect, 2> m_rcTab;
    int m_nActiveTab = kTabLayerInfo;
    std::array<QImage, 2> m_tabImage; // inactive ("TableOn"), active ("TableOff")
    QString m_strTitle;
    std::array<QString, 2> m_strTab;
};

} // namespace slate
