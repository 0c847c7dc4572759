#pragma once
// Data-aware single-field controls: a plain widget of a form bound to one
// field of a data source. The widget shows the current row's value; what
// the user changes puts the dataset into edit and sets the field, so the
// dataset's handlers run as when code edits. Nothing is posted here.
//
// Widgets: QLineEdit, QPlainTextEdit, QCheckBox, QComboBox (with item data,
// the data is stored, else the text), QDateEdit, QTimeEdit, QSpinBox,
// QDoubleSpinBox.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include "platform/DataSetU.h"

class QWidget;

class TFieldLink : public QObject {
public:
    // The link lives as long as the widget.
    static TFieldLink *Bind(QWidget *widget, TDataSource *source, const QString &field);

    QWidget *Widget() const { return FWidget; }
    QString FieldName() const { return FField; }
    // Shows the current row's value again.
    void Refresh();

private:
    TFieldLink(QWidget *widget, TDataSource *source, const QString &field);
    void UserChanged(const QVariant &value);
    TField *Field() const;
    QPointer<QWidget> FWidget;
    QPointer<TDataSource> FSource;
    QString FField;
    bool Loading = false;
};
