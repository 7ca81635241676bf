#pragma once

#include <QLineEdit>

// A single-line edit for one number with a fixed count of decimals. Focused, it filters the typed
// keys; unfocused, it paints the value formatted (thousands separators on request). When a range
// is set (not both bounds 0) a value outside it keeps the focus in the control on exit.
class TNumEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(double Value READ value WRITE setValue)
    Q_PROPERTY(int Decimals READ decimals WRITE setDecimals)
    Q_PROPERTY(Qt::Alignment Alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(double MinValue READ minValue WRITE setMinValue)
    Q_PROPERTY(double MaxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(bool ShowSeparator READ showSeparator WRITE setShowSeparator)

public:
    explicit TNumEdit(QWidget *parent = nullptr);

    double value() const;
    void setValue(double value);

    int decimals() const { return m_decimals; }
    void setDecimals(int decimals);

    // Left, right or centred; the painted value and the edit text follow it.
    void setAlignment(Qt::Alignment alignment);

    double minValue() const { return m_minValue; }
    void setMinValue(double value) { m_minValue = value; }
    double maxValue() const { return m_maxValue; }
    void setMaxValue(double value) { m_maxValue = value; }

    bool showSeparator() const { return m_showSeparator; }
    void setShowSeparator(bool show);

    // The text painted while the control has no focus.
    QString formattedText() const;

signals:
    // The value left the range on exit; when nothing listens the control beeps instead.
    void outOfRange();
    // Every beep of the control (an invalid key, a value out of range) passes through here.
    void beeped();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Passed keys (caret movement, Delete, Enter, Tab, Esc, Alt combinations) skip the filter;
    // Ctrl with a letter other than the clipboard keys is refused like an invalid character.
    enum class KeyKind { Passed, Clipboard, Backspace, ControlLetter, Character };

    static KeyKind classify(const QKeyEvent *event);
    static QChar typedCharacter(const QKeyEvent *event);
    bool wholeTextSelected() const;
    bool isOutOfRange() const;
    void soundBeep();
    void toggleSign();
    void typeDecimalSeparator();
    // Behind complete decimals a digit pushes the last one out, at the very end it is refused
    // (false, with a beep).
    bool makeRoomForDigit();
    void paintFormattedValue();

    int m_decimals = 2;
    double m_minValue = 0;
    double m_maxValue = 0;
    bool m_showSeparator = true;
    bool m_selectAllOnClick = false;
};
