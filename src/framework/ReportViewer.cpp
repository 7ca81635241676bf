/*
 * Paints the current page of a document into a scrolling viewport. The scale is not stored:
 * scale() derives it from the zoom, the page and the viewport, and the page rectangle, the scroll
 * ranges and the painting follow from it. Whatever changes one of these inputs therefore has to
 * call updateScrollBars, as setDocument, setZoom and resizeEvent do.
 */
#include "ReportViewer.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace report {

namespace {

// Grey desk around the page, in screen pixels.
constexpr int Desk = 12;
constexpr int ShadowOffset = 4;
constexpr int ScrollStep = 20;

} // namespace

ReportViewer::ReportViewer(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    QPalette desk = viewport()->palette();
    desk.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
    viewport()->setPalette(desk);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    horizontalScrollBar()->setSingleStep(ScrollStep);
    verticalScrollBar()->setSingleStep(ScrollStep);
}

void ReportViewer::setDocument(Document document)
{
    m_document = std::move(document);
    // With the page back at 0, setCurrentPage(1) sees a change and emits pageChanged even if the
    // previous document also stood at page 1. For an empty document the page stays 0 and only
    // statusChanged is emitted.
    m_page = 0;
    updateScrollBars();
    setCurrentPage(1);
}

void ReportViewer::setCurrentPage(int page)
{
    const int wanted = pageCount() == 0 ? 0 : std::clamp(page, 1, pageCount());
    const bool changed = wanted != m_page;
    m_page = wanted;
    viewport()->update();
    if (changed)
        emit pageChanged(m_page);
    emit statusChanged(statusText());
}

void ReportViewer::setZoom(Zoom zoom, int percent)
{
    m_zoom = zoom;
    // A percentage of zero or less would give a scale that shows nothing or mirrors the page.
    m_percent = std::max(percent, 1);
    updateScrollBars();
    viewport()->update();
}

double ReportViewer::scale() const
{
    const QSizeF page = m_document.pageSize();
    const double natural = logicalDpiX() / UnitsPerInch;
    // The desk takes 12 pixels on both sides: a viewport 824 pixels wide leaves 800, so a page 400
    // units wide is drawn at scale 2. The minimum of 1 keeps the scale positive in a tiny window.
    const double fitWidth = std::max(viewport()->width() - 2 * Desk, 1) / page.width();
    switch (m_zoom) {
    case Zoom::PageWidth:
        return fitWidth;
    case Zoom::WholePage:
        return std::min(fitWidth, std::max(viewport()->height() - 2 * Desk, 1) / page.height());
    case Zoom::Percent:
        break;
    }
    return natural * m_percent / 100.0;
}

QString ReportViewer::statusText() const
{
    if (m_page == 0)
        return tr("Nenhuma página");
    return tr("Página %1 de %2").arg(m_page).arg(pageCount());
}

QSize ReportViewer::scaledPageSize() const
{
    return (m_document.pageSize() * scale()).toSize();
}

QRect ReportViewer::pageRect() const
{
    const QSize page = scaledPageSize();
    const int width = page.width() + 2 * Desk;
    // a page narrower than the view stands in the middle
    const int left = width < viewport()->width() ? (viewport()->width() - page.width()) / 2 : Desk - horizontalScrollBar()->value();
    return QRect(QPoint(left, Desk - verticalScrollBar()->value()), page);
}

void ReportViewer::updateScrollBars()
{
    const QSize page = scaledPageSize();
    const QSize view = viewport()->size();
    // The range is what does not fit: a page 1000 pixels wide with its desk needs 1024, so a view
    // of 800 can scroll by 224.
    horizontalScrollBar()->setRange(0, std::max(0, page.width() + 2 * Desk - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, page.height() + 2 * Desk - view.height()));
    verticalScrollBar()->setPageStep(view.height());
}

void ReportViewer::paintEvent(QPaintEvent *)
{
    if (m_page == 0)
        return;
    QPainter painter(viewport());
    const QRect page = pageRect();
    painter.fillRect(page.translated(ShadowOffset, ShadowOffset), QColor(0x40, 0x40, 0x40));
    painter.fillRect(page, Qt::white);
    // The clip is set before the translation because the rectangle is in viewport coordinates; it
    // keeps drawing that runs past the page off the desk.
    painter.setClipRect(page);
    painter.translate(page.topLeft());
    painter.scale(scale(), scale());
    paintPage(painter, m_document.pages.at(m_page - 1));
}

void ReportViewer::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void ReportViewer::scrollContentsBy(int, int)
{
    // pageRect reads the scroll bar values, so a full repaint is enough to move the page.
    viewport()->update();
}

} // namespace report
