#pragma once

#include "ReportDocument.h"

#include <QAbstractScrollArea>

namespace report {

// Shows one page of a laid-out report at a time, on a grey desk, with scroll bars when the page is
// larger than the view.
class ReportViewer : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum class Zoom { PageWidth, WholePage, Percent };

    explicit ReportViewer(QWidget *parent = nullptr);

    void setDocument(Document document);
    const Document &document() const { return m_document; }

    int pageCount() const { return m_document.pageCount(); }
    // 1-based; 0 while there is no page.
    int currentPage() const { return m_page; }
    // Out of range numbers show the first or the last page.
    void setCurrentPage(int page);

    // Percent: that percentage of the page's real size on the screen.
    void setZoom(Zoom zoom, int percent = 100);
    Zoom zoom() const { return m_zoom; }
    // Screen pixels per layout unit at the current zoom.
    double scale() const;

    QString statusText() const;

signals:
    void pageChanged(int page);
    void statusChanged(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QSize scaledPageSize() const;
    QRect pageRect() const; // in viewport coordinates
    void updateScrollBars();

    Document m_document;
    int m_page = 0;
    Zoom m_zoom = Zoom::PageWidth;
    int m_percent = 100;
};

} // namespace report
