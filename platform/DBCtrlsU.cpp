#include "DBCtrlsU.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimeEdit>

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
    } else if (auto *d = qobject_cast<QDateEdit *>(widget))
        connect(d, &QDateEdit::dateChanged, this, [this](const QDate &v) { UserChanged(v); });
    else if (auto *t = qobject_cast<QTimeEdit *>(widget))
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
    } catch (...) {
        Loading = false;
        throw;
    }
    Loading = false;
}
