#include "CtrlsU.h"

#include <QStackedWidget>
#include <QTabWidget>

#include "core/Globals.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"

void TCtrlsObj::Controls(bool WriteBool)
{
    TLocalWork work;
    auto q = LocalQuery(QStringLiteral("SELECT * FROM Ctrls") + RoundScopeWhere());
    BindRoundScope(*q);
    q->Open();
    if (q->IsEmpty()) {
        auto ins = LocalQuery(QStringLiteral(
            "INSERT INTO Ctrls (Association, Event, EClass, Round_Num, Carryover, Go, Void, Print) VALUES "
            "(:Association, :Event, :EClass, :Round_Num, :Carryover, :Go, :Void, :Print)"));
        BindRoundScope(*ins);
        for (const char *f : {"Carryover", "Go", "Void", "Print"})
            ins->ParamByName(QString::fromLatin1(f)) = false;
        ins->ExecSQL();
    }
    if (WriteBool) {
        auto upd = LocalQuery(QStringLiteral("Update Ctrls SET Carryover = :Carryover, Go = :Go, Void = :Void, Print = :Print") + RoundScopeWhere());
        upd->ParamByName(QStringLiteral("Carryover")) = SysObj->Carryover;
        upd->ParamByName(QStringLiteral("Go")) = SysObj->Go;
        upd->ParamByName(QStringLiteral("Void")) = SysObj->Void;
        upd->ParamByName(QStringLiteral("Print")) = SysObj->Print;
        BindRoundScope(*upd);
        upd->ExecSQL();
    } else {
        q->Close();
        q->Open();
        if (!q->IsEmpty()) {
            SysObj->Carryover = q->FieldByName(QStringLiteral("CARRYOVER"))->AsBoolean();
            SysObj->Go = q->FieldByName(QStringLiteral("GO"))->AsBoolean();
            SysObj->Void = q->FieldByName(QStringLiteral("VOID"))->AsBoolean();
            SysObj->Print = q->FieldByName(QStringLiteral("PRINT"))->AsBoolean();
        }
    }
    // The round's row and flags are the round's own: stored now, so that no
    // later rollback of other work takes them along.
    work.Commit();
}

void TCtrlsObj::ClearCtrl(QTabWidget *PageCtrl)
{
    if (!PageCtrl)
        return;
    while (PageCtrl->count() > 0)
        DeleteSheet(PageCtrl->widget(0));
}

void TCtrlsObj::ClearSheet(QWidget *SheetName)
{
    if (!SheetName)
        return;
    const QList<QWidget *> children = SheetName->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *w : children)
        delete w;
}

void TCtrlsObj::DeleteSheet(QWidget *SheetName)
{
    if (!SheetName)
        return;
    ClearSheet(SheetName);
    // Deleting the page takes its tab away too.
    delete SheetName;
}

TLinkButton::TLinkButton(QWidget *parent) : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, [this] {
        if (!LinkSheet)
            return;
        for (QWidget *p = LinkSheet->parentWidget(); p; p = p->parentWidget())
            if (auto *tabs = qobject_cast<QTabWidget *>(p)) {
                tabs->setCurrentWidget(LinkSheet);
                return;
            }
    });
}
