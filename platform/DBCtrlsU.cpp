#include "DBCtrlsU.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTimeEdit>

#include "platform/NoticeU.h"

namespace {

// A bound date box at its least date shows its blank text: the field has no date.
bool IsEmpty(const QDateEdit *box) { return !box->specialValueText().isEmpty() && box->date() == box->minimumDate(); }

// The date box moves a day its month lacks into another month (02/31 turns
// into a month with 31 days): the keys typed into it are followed, and a
// date no calendar holds is refused in words, the box keeping the date it
// had before the typing began.
//
// A box with no date shows empty: its least date stands for none. The
// first digit typed into it starts from today, so that the box's sections
// take that key and the ones after it as they take them over a date.
class TTypedDateWatch : public QObject {
public:
    explicit TTypedDateWatch(QDateEdit *box) : QObject(box), Box(box)
    {
        box->installEventFilter(this);
        if (box->calendarPopup())
            if (QCalendarWidget *c = box->calendarWidget())
                c->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (watched != Box) {
            // A calendar opened on an empty box shows this month, not the least date's.
            if (e->type() == QEvent::Show && IsEmpty(Box))
                if (auto *c = qobject_cast<QCalendarWidget *>(watched))
                    c->setCurrentPage(QDate::currentDate().year(), QDate::currentDate().month());
            return false;
        }
        const QDate before = Box->date();
        if (e->type() == QEvent::KeyPress && IsEmpty(Box) && !Box->isReadOnly()) {
            const QString t = static_cast<QKeyEvent *>(e)->text();
            if (t.size() == 1 && t[0].isDigit()) {
                Box->setDate(QDate::currentDate());
                Box->setSelectedSection(Box->sectionAt(0));
            }
        }
        // Only boxes read month first in digits, as the office types dates.
        const QString format = Box->displayFormat();
        if (!format.startsWith(u'M') || format.contains(QLatin1String("MMM")))
            return false;
        if (e->type() == QEvent::KeyPress) {
            const auto *k = static_cast<QKeyEvent *>(e);
            const QString t = k->text();
            if (t.size() == 1 && (t[0].isDigit() || t == u"/" || t == u"-" || t == u".")) {
                if (Typed.isEmpty())
                    Before = before;
                Typed += t;
                if (Complete()) {
                    // The box's own reading of the keys may have moved the
                    // day meanwhile: the date is the one typed, or none.
                    if (!Possible())
                        Refuse();
                    else
                        Take();
                    return true;
                }
            } else if (k->key() == Qt::Key_Backspace)
                Typed.chop(1);
            else if (!Typed.isEmpty() && !Possible()) {
                Refuse();
                return true;
            } else
                Typed.clear();
        } else if (e->type() == QEvent::FocusOut && !Typed.isEmpty()) {
            if (!Possible())
                Refuse();
            Typed.clear();
        }
        return false;
    }

private:
    QDateEdit *Box;
    QString Typed;
    QDate Before;

    // Month, day and year as typed: with separators, or two digits each.
    struct TTyped {
        int Month = 0, Day = 0, Year = 0;
        int Parts = 0, YearDigits = 0;
    };
    TTyped Read() const
    {
        static const QRegularExpression sep(QStringLiteral("[/.-]"));
        const QStringList p =
            Typed.contains(sep) ? Typed.split(sep) : QStringList{Typed.left(2), Typed.mid(2, 2), Typed.mid(4)};
        TTyped t;
        for (const QString &s : p)
            if (!s.isEmpty())
                ++t.Parts;
        t.Month = p.value(0).toInt();
        t.Day = p.value(1).toInt();
        t.Year = p.value(2).toInt();
        t.YearDigits = int(p.value(2).size());
        return t;
    }
    bool Complete() const
    {
        const TTyped t = Read();
        return t.Parts >= 3 && t.YearDigits == YearWidth();
    }
    int YearWidth() const { return Box->displayFormat().contains(QLatin1String("yyyy")) ? 4 : 2; }
    bool Possible() const
    {
        const TTyped t = Read();
        if (t.Parts < 2 || t.Month < 1 || t.Month > 12 || t.Day < 1)
            return true; // the box itself refuses these keys
        if (t.Parts >= 3 && t.YearDigits == YearWidth())
            return QDate(t.YearDigits == 2 ? 2000 + t.Year : t.Year, t.Month, t.Day).isValid();
        return t.Day <= QDate(2000, t.Month, 1).daysInMonth();
    }
    void Take()
    {
        const TTyped t = Read();
        Typed.clear();
        Box->setDate(QDate(t.YearDigits == 2 ? 2000 + t.Year : t.Year, t.Month, t.Day));
    }
    void Refuse()
    {
        const QString typed = Typed;
        Typed.clear();
        Box->setDate(Before);
        const QString stays = IsEmpty(Box) ? QStringLiteral("empty") : Before.toString(Box->displayFormat());
        Dialogs::Notice(QStringLiteral("%1 is not a date, so it was not taken; the date stays %2.").arg(typed, stays),
                        Box);
    }
};

} // namespace

TFieldLink *TFieldLink::Bind(QWidget *widget, TDataSource *source, const QString &field)
{
    return new TFieldLink(widget, source, field);
}

TFieldLink::TFieldLink(QWidget *widget, TDataSource *source, const QString &field)
    : QObject(widget), FWidget(widget), FSource(source), FField(field)
{
    connect(source, &TDataSource::DataSetReset, this, &TFieldLink::Refresh);
    connect(source, &TDataSource::Scrolled, this, &TFieldLink::Refresh);
    connect(source, &TDataSource::RecordChanged, this, &TFieldLink::Refresh);
    connect(source, &TDataSource::StateChanged, this, &TFieldLink::Refresh);
    // Programmatic changes while loading are not the user's.
    if (auto *e = qobject_cast<QLineEdit *>(widget))
        connect(e, &QLineEdit::textChanged, this, [this](const QString &t) { UserChanged(t); });
    else if (auto *m = qobject_cast<QPlainTextEdit *>(widget))
        connect(m, &QPlainTextEdit::textChanged, this, [this, m] { UserChanged(m->toPlainText()); });
    else if (auto *c = qobject_cast<QCheckBox *>(widget))
        connect(c, &QCheckBox::toggled, this, [this](bool on) { UserChanged(on); });
    else if (auto *cb = qobject_cast<QComboBox *>(widget)) {
        connect(cb, &QComboBox::currentIndexChanged, this, [this, cb](int i) {
            if (i >= 0 && cb->itemData(i).isValid())
                UserChanged(cb->itemData(i));
            else if (i >= 0)
                UserChanged(cb->itemText(i));
        });
        if (cb->isEditable())
            connect(cb, &QComboBox::editTextChanged, this, [this, cb](const QString &t) {
                if (cb->findText(t) < 0 || !cb->itemData(cb->findText(t)).isValid())
                    UserChanged(t);
            });
    } else if (auto *d = qobject_cast<QDateEdit *>(widget)) {
        if (d->specialValueText().isEmpty())
            d->setSpecialValueText(QStringLiteral(" "));
        connect(d, &QDateEdit::dateChanged, this,
                [this, d](const QDate &v) { UserChanged(IsEmpty(d) ? QVariant() : QVariant(v)); });
        new TTypedDateWatch(d);
    } else if (auto *t = qobject_cast<QTimeEdit *>(widget))
        connect(t, &QTimeEdit::timeChanged, this, [this](const QTime &v) { UserChanged(v); });
    else if (auto *s = qobject_cast<QSpinBox *>(widget))
        connect(s, &QSpinBox::valueChanged, this, [this](int v) { UserChanged(v); });
    else if (auto *ds = qobject_cast<QDoubleSpinBox *>(widget))
        connect(ds, &QDoubleSpinBox::valueChanged, this, [this](double v) { UserChanged(v); });
    Refresh();
}

TField *TFieldLink::Field() const
{
    TDataSet *ds = FSource ? FSource->DataSet() : nullptr;
    if (!ds || !ds->Active() || ds->IsEmpty())
        return nullptr;
    return ds->FindField(FField);
}

void TFieldLink::Refresh()
{
    if (!FWidget || Loading)
        return;
    Loading = true;
    TField *f = Field();
    const QVariant v = f ? f->Value() : QVariant();
    if (auto *e = qobject_cast<QLineEdit *>(FWidget)) {
        const QString text = f ? f->DisplayText() : QString();
        if (e->text() != text)
            e->setText(text);
    } else if (auto *m = qobject_cast<QPlainTextEdit *>(FWidget)) {
        const QString text = v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
        if (m->toPlainText() != text)
            m->setPlainText(text);
    } else if (auto *c = qobject_cast<QCheckBox *>(FWidget))
        c->setChecked(f && f->AsBoolean());
    else if (auto *cb = qobject_cast<QComboBox *>(FWidget)) {
        int i = v.isNull() ? -1 : cb->findData(v);
        if (i < 0 && !v.isNull())
            i = cb->findText(v.toString());
        if (i >= 0)
            cb->setCurrentIndex(i);
        else if (cb->isEditable())
            cb->setEditText(v.toString());
        else
            cb->setCurrentIndex(-1);
    } else if (auto *d = qobject_cast<QDateEdit *>(FWidget))
        d->setDate(v.toDate().isValid() ? v.toDate() : d->minimumDate());
    else if (auto *t = qobject_cast<QTimeEdit *>(FWidget))
        t->setTime(v.toTime().isValid() ? v.toTime() : QTime(0, 0));
    else if (auto *s = qobject_cast<QSpinBox *>(FWidget))
        s->setValue(f ? f->AsInteger() : 0);
    else if (auto *ds = qobject_cast<QDoubleSpinBox *>(FWidget))
        ds->setValue(f ? f->AsFloat() : 0);
    Loading = false;
}

void TFieldLink::UserChanged(const QVariant &value)
{
    if (Loading)
        return;
    TField *f = Field();
    if (!f)
        return;
    TDataSet *ds = f->DataSet();
    if (f->Value() == value && ds->State() == TDataSetState::Browse)
        return;
    Loading = true;
    try {
        if (ds->State() == TDataSetState::Browse)
            ds->Edit();
        if (value.typeId() == QMetaType::QString)
            f->SetAsString(value.toString());
        else
            f->SetValue(value);
    } catch (const EDatabaseError &e) {
        // A value the field cannot hold (too long, too large) is told where
        // it is typed and not taken; the control keeps it to be corrected.
        Loading = false;
        Dialogs::Notice(e.Message, FWidget);
        return;
    } catch (...) {
        Loading = false;
        throw;
    }
    Loading = false;
}
