#pragma once
// The long-lived datasets of the books: the chart of accounts, the general
// journal, the association's setup row, vendors and their parts, purchase
// orders and their lines, receiving and inventory, and the look-up lists.
// New rows get their keys and defaults from the handlers; every post and
// delete is stored and committed at once through the one store routine.
// Nothing opens when the module is made.

#include <QObject>
#include <QString>

#include "platform/DataSetU.h"

class TAcctMod : public QObject {
public:
    explicit TAcctMod(QObject *parent = nullptr);
    ~TAcctMod() override;

    TQuery *AccountsQry, *AcctsQry, *AccountsLuQry, *JournalQry, *SetupDet, *VendorsQry, *VendorPartsQry, *OrdersQry,
        *OrdersDet, *Received, *InventoryQry, *NamesLuQry, *HorsesLuQry;
    TUpdateSql *AccountsUpd, *AcctsUpd, *JournalUpd, *SetupDetUpd, *VendorsUpd, *VendorPartsUpd, *OrdersUpd,
        *OrdersDetUpd, *ReceivedUpd, *InventoryUpd;
    TDataSource *AccountsSrc, *AcctsSrc, *AccountsLuSrc, *JournalSrc, *SetupDetSrc, *VendorsSrc, *VendorPartsSrc,
        *OrdersSrc, *OrdersDetSrc, *ReceivedSrc, *InventorySrc;

    // The receiving view: each receiving row once, beside its order line.
    static const QString ReceivedSql;

    void OrderDetBeforePost(TDataSet &DataSet);
    void OrderDetAfterPost(TDataSet &DataSet);
    void OrderDetAfterDelete(TDataSet &DataSet);

private:
    TQuery *Make(TUpdateSql **upd, TDataSource **src, const QString &name, const QString &table, const QString &sql,
                 const QString &keys, const QStringList &columns = {});
    void Present(); // display settings of the grids' fields, after each open

    void AccountsQryAfterInsert(TDataSet &DataSet);
    void AccountsQryBeforePost(TDataSet &DataSet);
    void JournalQryAfterInsert(TDataSet &DataSet);
    void VendorsQryAfterInsert(TDataSet &DataSet);
    void VendorsQryAfterPost(TDataSet &DataSet);
    void VendorPartsQryAfterInsert(TDataSet &DataSet);
    void OrdersQryAfterInsert(TDataSet &DataSet);
    void OrdersQryBeforeDelete(TDataSet &DataSet);
    void OrdersQryAfterDelete(TDataSet &DataSet);
    void ReceivedBeforeEdit(TDataSet &DataSet);
    void ReceivedAfterInsert(TDataSet &DataSet);
    void ReceivedAfterPost(TDataSet &DataSet);
    void ReceivedBeforeDelete(TDataSet &DataSet);
    void ReceivedAfterDelete(TDataSet &DataSet);
    void InventoryQryAfterInsert(TDataSet &DataSet);

    // The order line a receiving row counted for before its edit or delete.
    int ReceivedPO = 0;
    QString ReceivedPartNo;
    bool DeletingOrder = false;
};
