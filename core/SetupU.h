#pragma once
// The producer's settings: Setup row 1 for the installation and one SetupDet
// row per association, moved into and out of SysObj and ServerObj; a new
// association's row and chart of accounts; the setup prints.

#include <QString>

class TSetupObj {
public:
    // Row 1 into the working state, then the association's row. A missing
    // row 1 is written with its defaults and the start goes on.
    bool LoadSetup();
    void SaveSetup();
    // The current association's row; one is made first when there is none.
    // False (and nothing loaded or written) unless exactly one row is found.
    bool LoadSetupDet();
    void SaveSetupDet();
    // The online account's customer number and the association's producer
    // number alone, committed at once (after a sign-in).
    void SaveAccountNumbers();
    // A SetupDet row for a new association, from "DEMO" or the default
    // chart; then CheckDefAccts.
    void CheckDefaults();
    // Admin only: the default chart into an association without accounts.
    void CheckDefAccts();
    void UpdateProducer();

    // Prints on the current printer; the caller has run the printer dialog.
    void PrnSetup();
    void PrnDefAcctInfo(bool Header);
    void PrintAssoc(const QString &Association);
    // The association's payout schedule, into the running document.
    void PrintPayoutSchedule(const QString &Association);
};
