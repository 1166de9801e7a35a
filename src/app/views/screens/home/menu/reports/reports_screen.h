#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

// The pages of the reports screen, in their order.
enum class ReportPageType { shiftReport, ordersReport };

// The reports of the running shift that the settings let the cashier see,
// each rendered at most once per opening and shown on a sheet; "Display"
// enlarges one for printing. Nothing is stored or sent unless printed.
class ReportsScreen : public QWidget
{
    Q_OBJECT

public:
    explicit ReportsScreen(QWidget *parent = nullptr);
    ~ReportsScreen() override;

    const QList<ReportPageType> &pages() const { return m_pages; }
    std::optional<ReportPageType> selectedPage() const { return m_selected; }
    // The image shown for the selected page, once rendered.
    std::optional<QImage> shownImage() const;

    void onSelectPage(ReportPageType page);
    void onClose();

protected:
    void changeEvent(QEvent *event) override;

private:
    void updatePages();
    void redraw();
    // The stored image, or starts rendering it (a stored none renders again).
    std::optional<QImage> getReceipt(ReportPageType page);

    QList<ReportPageType> m_pages;
    std::optional<ReportPageType> m_selected;
    QHash<int, std::optional<QImage>> m_reportImages;
    QSet<int> m_rendering;

    QVBoxLayout *m_buttons = nullptr;
    QList<QPushButton *> m_pageButtons;
    QWidget *m_area = nullptr;
    QWidget *m_progress = nullptr;
    QScrollArea *m_sheet = nullptr;
    QLabel *m_picture = nullptr;
    QPushButton *m_display = nullptr;
};
