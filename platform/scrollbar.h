#pragma once

#include <QScrollBar>

#include <functional>

// What the user did to a scroll bar.
enum class ScrollCode { LineUp, LineDown, PageUp, PageDown, Track, Top, Bottom };

// A scroll bar that tells of each user action before its position is set, with the proposed
// position that the handler may change (OnScroll), and of every real change of its position,
// by the user or by the program (OnChange). Handlers run inside the handler boundary.
//
// A screen reader hears the position less the accessible offset: the value the bar stands for
// where that is not its raw position, in the accessible unit, or in its singular form for 1 and
// -1 ("1 degree", "2 degrees"), negated for a bar whose values are taken as negative (the exit
// angle, a magnitude behind a fixed minus sign), a negative value with the word "minus". A move
// by the user is told to it once the move ends, as the bar never has the focus whose changes a
// reader follows.
class ScrollBar final : public QScrollBar
{
    Q_OBJECT
    Q_PROPERTY(int accessibleOffset READ accessibleOffset WRITE setAccessibleOffset)
    Q_PROPERTY(QString accessibleUnit READ accessibleUnit WRITE setAccessibleUnit)
    Q_PROPERTY(
        QString accessibleUnitSingular READ accessibleUnitSingular WRITE setAccessibleUnitSingular)
    Q_PROPERTY(bool accessibleNegated READ accessibleNegated WRITE setAccessibleNegated)

public:
    using ScrollHandler = std::function<void(ScrollCode code, int &position)>;
    using ChangeHandler = std::function<void()>;

    explicit ScrollBar(QWidget *parent = nullptr);

    void setOnScroll(ScrollHandler handler) { m_onScroll = std::move(handler); }
    void setOnChange(ChangeHandler handler) { m_onChange = std::move(handler); }

    // Sets the position, kept within the range; the change handler runs inside this call when
    // the position changes, and what it raises comes out of here.
    void setPosition(int position);

    int accessibleOffset() const { return m_accessibleOffset; }
    void setAccessibleOffset(int offset) { m_accessibleOffset = offset; }
    QString accessibleUnit() const { return m_accessibleUnit; }
    void setAccessibleUnit(const QString &unit) { m_accessibleUnit = unit; }
    QString accessibleUnitSingular() const { return m_accessibleUnitSingular; }
    void setAccessibleUnitSingular(const QString &unit) { m_accessibleUnitSingular = unit; }
    bool accessibleNegated() const { return m_accessibleNegated; }
    void setAccessibleNegated(bool negated) { m_accessibleNegated = negated; }
    // What tells a reader of a move once it ends: set at start-up by the layer that speaks to
    // readers, which the platform does not know; with none set, a move is told to nobody.
    static void setMoveTeller(void (*teller)(QWidget *bar));
    // Whether the user is moving the bar and a reader has not yet been told where to.
    bool isMoving() const { return m_untoldFrom >= 0; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void actionTriggered(int action);
    void announceMove();

    // The position before the user's move that a reader has not been told of yet, or -1. The
    // move is told once it ends: when the button that makes it is released (a drag or a held
    // arrow tells only where it ended), or at once for a move without one.
    int m_untoldFrom = -1;

    ScrollHandler m_onScroll;
    ChangeHandler m_onChange;
    int m_accessibleOffset = 0;
    QString m_accessibleUnit;
    QString m_accessibleUnitSingular;
    bool m_accessibleNegated = false;
};
