/* The procedures through which the event upload writes an event, its
   sharing row, classes, rounds, fee items and payout formats. Each one
   creates its row when it is missing and otherwise updates it, matched on
   the columns that identify the row, so running an upload again updates
   rather than duplicates:
     wEvents      PRODUCERID, ASSOCIATION, EVENT
     wShared      CUSTID, PRODUCERID, EVENT
     wClasses     PRODUCERID, EVENT, ECLASS
     wClassesDet  PRODUCERID, EVENT, ECLASS, ROUND
     wItems       PRODUCERID, EVENT, DESCRIPTION
     wFormats     PRODUCERID, ASSOCIATION, EFORMAT
   A parameter fills the column of its own name, except where noted. */

SET TERM ^ ;

CREATE PROCEDURE CREATE_EVENT_IFNOTPRESENT (
  ProducerID INTEGER,
  Association VARCHAR(100),
  Event INTEGER)
RETURNS (
  CREATED BOOLEAN)
AS
BEGIN
  CREATED = FALSE;
  IF (NOT EXISTS (SELECT 1 FROM wEvents
                  WHERE PRODUCERID = :ProducerID AND ASSOCIATION = :Association
                    AND EVENT = :Event)) THEN
  BEGIN
    INSERT INTO wEvents (PRODUCERID, ASSOCIATION, EVENT)
      VALUES (:ProducerID, :Association, :Event);
    CREATED = TRUE;
  END
  SUSPEND;
END^

/* AssocStr fills ASSOCIATION. */
CREATE PROCEDURE UPDATE_EVENT_1 (
  ProducerID INTEGER,
  AssocStr VARCHAR(100),
  Event INTEGER,
  isProduct BOOLEAN,
  Web BOOLEAN,
  ECategory VARCHAR(100),
  EType VARCHAR(100),
  Schedule BOOLEAN,
  EName VARCHAR(200),
  Memo VARCHAR(256),
  Website VARCHAR(200),
  Arena VARCHAR(200),
  Address VARCHAR(100),
  City VARCHAR(100),
  State VARCHAR(100),
  District VARCHAR(100),
  CDate DATE,
  CTime TIME,
  BDate DATE,
  BTime TIME,
  EDate DATE,
  ETime TIME,
  ETimeZone INTEGER,
  Teams BOOLEAN,
  Timed BOOLEAN,
  Judged BOOLEAN,
  Brackets BOOLEAN,
  PoolPlay BOOLEAN,
  Classes BOOLEAN,
  TakeRegs BOOLEAN,
  Draws BOOLEAN,
  Drags BOOLEAN,
  Standings BOOLEAN,
  Scoring BOOLEAN,
  OmitHiLo BOOLEAN,
  AvgScores BOOLEAN,
  ShowScoring BOOLEAN,
  TimeMgr BOOLEAN,
  RunMgr BOOLEAN,
  ScoreMgr BOOLEAN,
  FacilityID INTEGER,
  Facility VARCHAR(100))
AS
BEGIN
  UPDATE OR INSERT INTO wEvents (PRODUCERID, ASSOCIATION, EVENT, ISPRODUCT, WEB,
      ECATEGORY, ETYPE, SCHEDULE, ENAME, MEMO, WEBSITE, ARENA, ADDRESS, CITY,
      STATE, DISTRICT, CDATE, CTIME, BDATE, BTIME, EDATE, ETIME, ETIMEZONE,
      TEAMS, TIMED, JUDGED, BRACKETS, POOLPLAY, CLASSES, TAKEREGS, DRAWS, DRAGS,
      STANDINGS, SCORING, OMITHILO, AVGSCORES, SHOWSCORING, TIMEMGR, RUNMGR,
      SCOREMGR, FACILITYID, FACILITY)
    VALUES (:ProducerID, :AssocStr, :Event, :isProduct, :Web,
      :ECategory, :EType, :Schedule, :EName, :Memo, :Website, :Arena, :Address, :City,
      :State, :District, :CDate, :CTime, :BDate, :BTime, :EDate, :ETime, :ETimeZone,
      :Teams, :Timed, :Judged, :Brackets, :PoolPlay, :Classes, :TakeRegs, :Draws, :Drags,
      :Standings, :Scoring, :OmitHiLo, :AvgScores, :ShowScoring, :TimeMgr, :RunMgr,
      :ScoreMgr, :FacilityID, :Facility)
    MATCHING (PRODUCERID, ASSOCIATION, EVENT);
END^

CREATE PROCEDURE UPDATE_EVENT_DEMOGRAPHICS (
  ProducerID INTEGER,
  Association VARCHAR(100),
  Event INTEGER,
  PostNotice BOOLEAN,
  Notice VARCHAR(256),
  PostDisclaimer BOOLEAN,
  PDF VARCHAR(100),
  Banner_URL VARCHAR(256),
  Comments VARCHAR(256),
  Disclaimer BLOB SUB_TYPE TEXT)
AS
BEGIN
  UPDATE OR INSERT INTO wEvents (PRODUCERID, ASSOCIATION, EVENT, POSTNOTICE, NOTICE,
      POSTDISCLAIMER, PDF, BANNER_URL, COMMENTS, DISCLAIMER)
    VALUES (:ProducerID, :Association, :Event, :PostNotice, :Notice,
      :PostDisclaimer, :PDF, :Banner_URL, :Comments, :Disclaimer)
    MATCHING (PRODUCERID, ASSOCIATION, EVENT);
END^

CREATE PROCEDURE UPDATE_EVENT_TOURNAMENT_INFO (
  ProducerID INTEGER,
  Association VARCHAR(100),
  Event INTEGER,
  HorsesOn BOOLEAN,
  Tournament BOOLEAN,
  THeader BOOLEAN,
  TMulti BOOLEAN,
  TPID INTEGER,
  TEvent INTEGER,
  Players VARCHAR(100),
  AllowJoin BOOLEAN,
  TestMode BOOLEAN,
  Coupon BOOLEAN,
  CouponVal VARCHAR(100),
  CADate DATE,
  Approved VARCHAR(100),
  Eligibility VARCHAR(100),
  Dress VARCHAR(100),
  Rules VARCHAR(100),
  MemberDues VARCHAR(100),
  Contact VARCHAR(100))
AS
BEGIN
  UPDATE OR INSERT INTO wEvents (PRODUCERID, ASSOCIATION, EVENT, HORSESON, TOURNAMENT,
      THEADER, TMULTI, TPID, TEVENT, PLAYERS, ALLOWJOIN, TESTMODE, COUPON, COUPONVAL,
      CADATE, APPROVED, ELIGIBILITY, DRESS, RULES, MEMBERDUES, CONTACT)
    VALUES (:ProducerID, :Association, :Event, :HorsesOn, :Tournament,
      :THeader, :TMulti, :TPID, :TEvent, :Players, :AllowJoin, :TestMode, :Coupon, :CouponVal,
      :CADate, :Approved, :Eligibility, :Dress, :Rules, :MemberDues, :Contact)
    MATCHING (PRODUCERID, ASSOCIATION, EVENT);
END^

CREATE PROCEDURE UPDATE_EVENT_DUNMERAL (
  ProducerID INTEGER,
  Association VARCHAR(100),
  Event INTEGER,
  Dunmeral BOOLEAN,
  PayLive BOOLEAN,
  PayDaily BOOLEAN,
  PayAll BOOLEAN,
  PayGames BOOLEAN,
  PayDown BOOLEAN,
  PaySeries BOOLEAN,
  Remarket BOOLEAN,
  PayRate DOUBLE PRECISION,
  ShowLogo BOOLEAN,
  PayAllAmt DOUBLE PRECISION,
  PayAllPercent INTEGER,
  PayDailyAmt DOUBLE PRECISION,
  PayGamesAmt DOUBLE PRECISION,
  PayDownAmt DOUBLE PRECISION,
  SeriesAmt DOUBLE PRECISION,
  PayLicenses INTEGER,
  PayTeam BOOLEAN,
  PayTeamAmt DOUBLE PRECISION,
  TeamLicenses INTEGER,
  DNmsg VARCHAR(256),
  PDmsg VARCHAR(100),
  PAmsg VARCHAR(100),
  StreamType INTEGER)
AS
BEGIN
  UPDATE OR INSERT INTO wEvents (PRODUCERID, ASSOCIATION, EVENT, DUNMERAL, PAYLIVE,
      PAYDAILY, PAYALL, PAYGAMES, PAYDOWN, PAYSERIES, REMARKET, PAYRATE, SHOWLOGO,
      PAYALLAMT, PAYALLPERCENT, PAYDAILYAMT, PAYGAMESAMT, PAYDOWNAMT, SERIESAMT,
      PAYLICENSES, PAYTEAM, PAYTEAMAMT, TEAMLICENSES, DNMSG, PDMSG, PAMSG, STREAMTYPE)
    VALUES (:ProducerID, :Association, :Event, :Dunmeral, :PayLive,
      :PayDaily, :PayAll, :PayGames, :PayDown, :PaySeries, :Remarket, :PayRate, :ShowLogo,
      :PayAllAmt, :PayAllPercent, :PayDailyAmt, :PayGamesAmt, :PayDownAmt, :SeriesAmt,
      :PayLicenses, :PayTeam, :PayTeamAmt, :TeamLicenses, :DNmsg, :PDmsg, :PAmsg, :StreamType)
    MATCHING (PRODUCERID, ASSOCIATION, EVENT);
END^

CREATE PROCEDURE UPDATE_EVENT_BROADCAST (
  ProducerID INTEGER,
  Association VARCHAR(100),
  Event INTEGER,
  Broadcast BOOLEAN,
  FieldStream BOOLEAN,
  SellAds BOOLEAN,
  AllowCC BOOLEAN,
  Require_SS BOOLEAN,
  HideFees BOOLEAN,
  Blend BOOLEAN,
  BlendCount INTEGER)
AS
BEGIN
  UPDATE OR INSERT INTO wEvents (PRODUCERID, ASSOCIATION, EVENT, BROADCAST, FIELDSTREAM,
      SELLADS, ALLOWCC, REQUIRE_SS, HIDEFEES, BLEND, BLENDCOUNT)
    VALUES (:ProducerID, :Association, :Event, :Broadcast, :FieldStream,
      :SellAds, :AllowCC, :Require_SS, :HideFees, :Blend, :BlendCount)
    MATCHING (PRODUCERID, ASSOCIATION, EVENT);
END^

CREATE PROCEDURE CREATE_OR_UPDATE_WSHARED (
  CustID INTEGER,
  ProducerID INTEGER,
  Event INTEGER,
  Status VARCHAR(100),
  PayRate DOUBLE PRECISION)
AS
BEGIN
  UPDATE OR INSERT INTO wShared (CUSTID, PRODUCERID, EVENT, STATUS, PAYRATE)
    VALUES (:CustID, :ProducerID, :Event, :Status, :PayRate)
    MATCHING (CUSTID, PRODUCERID, EVENT);
END^

CREATE PROCEDURE INSERT_INTO_WCLASSES (
  ProducerID INTEGER,
  Association VARCHAR(100),
  Event INTEGER,
  EClass VARCHAR(100),
  Race BOOLEAN,
  Carry BOOLEAN,
  Ex BOOLEAN,
  EOrder INTEGER,
  Comments VARCHAR(256),
  EType VARCHAR(100),
  Seg VARCHAR(100),
  Schedule BOOLEAN,
  Pick BOOLEAN,
  UseFee BOOLEAN,
  Fee NUMERIC(18,4),
  ELimit INTEGER,
  Stake VARCHAR(100))
AS
BEGIN
  UPDATE OR INSERT INTO wClasses (PRODUCERID, ASSOCIATION, EVENT, ECLASS, RACE, CARRY,
      EX, EORDER, COMMENTS, ETYPE, SEG, SCHEDULE, PICK, USEFEE, FEE, ELIMIT, STAKE)
    VALUES (:ProducerID, :Association, :Event, :EClass, :Race, :Carry,
      :Ex, :EOrder, :Comments, :EType, :Seg, :Schedule, :Pick, :UseFee, :Fee, :ELimit, :Stake)
    MATCHING (PRODUCERID, EVENT, ECLASS);
END^

/* PayPercent fills PERCENT. */
CREATE PROCEDURE INSERT_INTO_WCLASSESDET (
  ProducerID INTEGER,
  Association VARCHAR(100),
  Event INTEGER,
  EClass VARCHAR(100),
  Round INTEGER,
  ClassRnd VARCHAR(110),
  RndName VARCHAR(256),
  RName VARCHAR(100),
  FName VARCHAR(256),
  Video BOOLEAN,
  Archive BOOLEAN,
  ELimit INTEGER,
  NoPay BOOLEAN,
  PayPercent DOUBLE PRECISION,
  Added NUMERIC(18,4),
  EFormat VARCHAR(100),
  EType VARCHAR(100),
  RDraw BOOLEAN,
  Ship BOOLEAN,
  Weight DOUBLE PRECISION,
  HCaption VARCHAR(100),
  HScore INTEGER,
  VCaption VARCHAR(100),
  VScore INTEGER)
AS
BEGIN
  UPDATE OR INSERT INTO wClassesDet (PRODUCERID, ASSOCIATION, EVENT, ECLASS, ROUND,
      CLASSRND, RNDNAME, RNAME, FNAME, VIDEO, ARCHIVE, ELIMIT, NOPAY, PERCENT, ADDED,
      EFORMAT, ETYPE, RDRAW, SHIP, WEIGHT, HCAPTION, HSCORE, VCAPTION, VSCORE)
    VALUES (:ProducerID, :Association, :Event, :EClass, :Round,
      :ClassRnd, :RndName, :RName, :FName, :Video, :Archive, :ELimit, :NoPay, :PayPercent, :Added,
      :EFormat, :EType, :RDraw, :Ship, :Weight, :HCaption, :HScore, :VCaption, :VScore)
    MATCHING (PRODUCERID, EVENT, ECLASS, ROUND);
END^

CREATE PROCEDURE UPDATE_WCLASSESDET_ROUND (
  ProducerID INTEGER,
  Association VARCHAR(100),
  Event INTEGER,
  EClass VARCHAR(100),
  Round INTEGER,
  RDate DATE,
  RTime TIME,
  Fee NUMERIC(18,4))
AS
BEGIN
  UPDATE OR INSERT INTO wClassesDet (PRODUCERID, ASSOCIATION, EVENT, ECLASS, ROUND,
      RDATE, RTIME, FEE)
    VALUES (:ProducerID, :Association, :Event, :EClass, :Round, :RDate, :RTime, :Fee)
    MATCHING (PRODUCERID, EVENT, ECLASS, ROUND);
END^

CREATE PROCEDURE INSERT_WITEMS (
  ProducerID INTEGER,
  Association VARCHAR(100),
  Event INTEGER,
  Description VARCHAR(100),
  Rep BOOLEAN,
  Fee NUMERIC(18,4))
AS
BEGIN
  UPDATE OR INSERT INTO wItems (PRODUCERID, ASSOCIATION, EVENT, DESCRIPTION, REP, FEE)
    VALUES (:ProducerID, :Association, :Event, :Description, :Rep, :Fee)
    MATCHING (PRODUCERID, EVENT, DESCRIPTION);
END^

CREATE PROCEDURE INSERT_INTO_WFORMATS (
  ProducerID INTEGER,
  Association VARCHAR(100),
  EFormat VARCHAR(100),
  D1 DOUBLE PRECISION,
  D1T DOUBLE PRECISION,
  D2 DOUBLE PRECISION,
  D2T DOUBLE PRECISION,
  D3 DOUBLE PRECISION,
  D3T DOUBLE PRECISION,
  D4 DOUBLE PRECISION,
  D4T DOUBLE PRECISION,
  D5 DOUBLE PRECISION,
  D5T DOUBLE PRECISION,
  D6 DOUBLE PRECISION,
  D6T DOUBLE PRECISION)
AS
BEGIN
  UPDATE OR INSERT INTO wFormats (PRODUCERID, ASSOCIATION, EFORMAT,
      D1, D1T, D2, D2T, D3, D3T, D4, D4T, D5, D5T, D6, D6T)
    VALUES (:ProducerID, :Association, :EFormat,
      :D1, :D1T, :D2, :D2T, :D3, :D3T, :D4, :D4T, :D5, :D5T, :D6, :D6T)
    MATCHING (PRODUCERID, ASSOCIATION, EFORMAT);
END^

SET TERM ; ^
