#pragma once

#include "controls/ControlIdMap.h"
#include "layers/LayerGroups.h"

#include <QDialog>
#include <QImage>

#include <array>

class QTableWidget;

namespace slate {

class CButtonST;
class InputTable;
class LayerTable;

// The membership of one layer group: every layer slot as a row of a check
// list with its source, an "All" box, and OK, which stores the group's mask
// and sends it. Closing it any other way keeps the mask.
class CSelectGroupDlg : public QDialog, public ControlIdMap {
    Q_OBJECT
public:
    enum : int { kDialogId = 148, kListId = 1136, kButtonOk = 1341 };

    CSelectGroupDlg(LayerGroupSet &groups, const LayerTable &layers, const InputTable &inputs,
                    QWidget *parent = nullptr);

    // Opening for a group: its checks from its mask, the list filled anew.
    void OpenGroup(int group);
    void SetCurrentGroup(int group);
    int CurrentGroup() const { return m_nGroup; }
    void FillList();
    void InitColumns();
    void SetColumnTitles(const QString &layers, const QString &source);
    bool IsLayerChecked(int layer) const { return m_bLayerChecked[std::size_t(layer)]; }
    void SetLayerChecked(int layer, bool checked);
    bool AllChecked() const { return m_bAllChecked; }
    // The "All" box: every row checked, or none.
    void ToggleAll();
    QRect AllBox() const { return m_rcAll; }
    QTableWidget &list() const { return *m_listLayers; }
    void OnOK();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    LayerGroupSet &m_groups;
    const LayerTable &m_layers;
    const InputTable &m_inputs;
    int m_nGroup = 0;
    LayerChecks m_bLayerChecked;
    bool m_bAllChecked = false;
    bool m_bFilling = false;
    std::array<QString, 2> m_strColumnTitle{QStringLiteral("Layers"), QStringLiteral("Source")};
    std::array<QImage, 2> m_checkImage; // unticked, ticked
    QRect m_rcAll;
    QTableWidget *m_listLayers = nullptr;
    CButtonST *m_btnOK = nullptr;
};

} // namespace slate
