#include "ServerU.h"

#include "core/Globals.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "platform/DataSetU.h"

namespace {

std::unique_ptr<TQuery> OnlineQuery(const QString &sql)
{
    if (!ServerMod->CLTransaction->Active())
        ServerMod->CLTransaction->StartTransaction();
    auto q = std::make_unique<TQuery>();
    q->Database = ServerMod->Caldrith;
    q->Transaction = ServerMod->CLTransaction;
    q->SetSQL(sql);
    return q;
}

} // namespace

int TServerObj::NewProducer()
{
    if (CustID <= 0 || !ServerMod->CLConnected)
        return 0;
    {
        auto q = OnlineQuery(QStringLiteral(
            "INSERT INTO wProducers (Association, CustID, Block_Num) VALUES (:Association, :CustID, :Block_Num)"));
        q->ParamByName(QStringLiteral("Association")) = SysObj->Association;
        q->ParamByName(QStringLiteral("CustID")) = CustID;
        q->ParamByName(QStringLiteral("Block_Num")) = 1;
        q->ExecSQL();
        ServerMod->CLTransaction->CommitRetaining();
    }
    auto q = OnlineQuery(QStringLiteral("SELECT FIRST 1 ProducerID FROM wProducers WHERE CustID = :CustID AND "
                                        "Association = :Association ORDER BY ProducerID DESC"));
    q->ParamByName(QStringLiteral("CustID")) = CustID;
    q->ParamByName(QStringLiteral("Association")) = SysObj->Association;
    q->Open();
    ProducerID = q->IsEmpty() ? 0 : q->FieldByName(QStringLiteral("PRODUCERID"))->AsInteger();
    return ProducerID;
}

bool TServerObj::LoadProducer()
{
    if (!ServerMod->CLConnected || CustID <= 0)
        return false;
    if (ProducerID == 0)
        ProducerID = NewProducer();
    auto q = OnlineQuery(QStringLiteral("SELECT Block_Num FROM wProducers WHERE ProducerID = :ProducerID"));
    q->ParamByName(QStringLiteral("ProducerID")) = ProducerID;
    q->Open();
    Block = q->IsEmpty() ? 0 : q->FieldByName(QStringLiteral("BLOCK_NUM"))->AsInteger();
    return true;
}
