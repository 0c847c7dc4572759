#pragma once
// The workstation's link to the online service. Only what the core's setup
// rows need so far: the account's numbers and name and address, and the
// producer row of the current association.

#include <QString>

class TServerObj {
public:
    // Identity on the service.
    int CustID = 0;
    int ProducerID = 0;
    int Block = 0;
    int Channel = 0;

    // The account's name and address.
    QString RName;
    QString Address;
    QString Address2;
    QString City;
    QString State;
    QString Zip;
    QString Country;
    QString Phone;
    QString EMail;

    // A producer row for the current association and customer on the
    // service; its number, 0 without a customer number or a connection.
    int NewProducer();
    // Makes sure the producer row exists and takes its block; false
    // offline or without a customer number.
    bool LoadProducer();
};
