-- What the online service holds for the README's "A show day", as the
-- end-to-end road e2e/tests/test_showday.cpp sets it up: the service's
-- defaults, the producer's account with its bank (customer 500, e-mail
-- office@mesa.example, password ranch-9) and its producer row for MESA
-- (ProducerID 1), the tournament's captains (901 and 902 with bank data,
-- 903 without), and a web customer's two shop lines of the day.
-- Applied by scripts/showday-online; one statement a line.

INSERT INTO wDefaults (Company, Cash, CPayments, PPayments, VPayments, Sales, TSales, CSales, FSales, PSales, DNSales, AdSales, Commissions, "RETURNS", Payouts, BankFees, ACHCharges, Bill_Min) VALUES ('stadivo', 'Cash', 'Card Payments', 'PayPal', 'Void', 'Sales', 'Team Sales', 'Class Sales', 'Fees', 'Products', 'Donations', 'Ads', 'Commissions', 'Returns', 'Payouts', 'Bank Fees', 'ACH Fees', 1.00);
INSERT INTO wNames (CustID, RName, EMail, UPassword, Bank_Name, Bank_Route, Account_Name, Account_Number) VALUES (500, 'Mesa Roping Club', 'office@mesa.example', 'ranch-9', 'First Bank', '111000025', 'Mesa Roping Club', '99887766');
INSERT INTO wProducers (ProducerID, Association, CustID, Block_Num) VALUES (1, 'MESA', 500, 1);
INSERT INTO wNames (CustID, RName, Bank_Name, Bank_Route, Account_Name, Account_Number) VALUES (901, 'Aces Captain', 'Farm Credit', '222000111', 'Aces Captain', '12345');
INSERT INTO wNames (CustID, RName, Bank_Name, Bank_Route, Account_Name, Account_Number) VALUES (902, 'Bolts Captain', 'Farm Credit', '222000111', 'Bolts Captain', '12345');
INSERT INTO wNames (CustID, RName) VALUES (903, 'Comets Captain');
INSERT INTO wNames (CustID, RName, EMail) VALUES (601, 'Nora Nash', 'nora@example.org');
INSERT INTO wJournal (Rec, UserName, ProducerID, CustID, Association, Event, EClass, Round, RName, Memo, Qty, Price, Debit, Credit, pDebit, Account, Invoice, JDate, Posted, Paid) VALUES (9001, 'WEB', 1, 601, 'MESA', 1, 'Concessions', 2, 'Nora Nash', 'Shavings', 1, 17.82, 0, 17.82, 0, 'Sales', 77, CURRENT_DATE, FALSE, TRUE);
INSERT INTO wJournal (Rec, UserName, ProducerID, CustID, Association, Event, EClass, Round, RName, Memo, Qty, Price, Debit, Credit, pDebit, Account, Invoice, JDate, Posted, Paid) VALUES (9002, 'WEB', 1, 601, 'MESA', 1, NULL, 2, 'Nora Nash', 'Card payment', 1, 0, 0, 0, 17.82, 'Card Payments', 77, CURRENT_DATE, FALSE, TRUE);
