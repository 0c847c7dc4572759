// The online service's stand-in: every table with its columns and keys,
// the keys the server fills, and the event-upload procedures called the way
// the upload calls them.

#include "testing/FixtureU.h"
#include "testing/OnlineServiceU.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using Testing::TOnlineService;

namespace {

// Every table of the service with the columns the program names. A column
// is NAME:kind followed by marks. Kinds: i integer, l int64, b boolean,
// f float, g double, m money (4 decimals), d date, tm time, ts timestamp,
// t<n> text of n characters (t alone: text of any width), bt text blob,
// bb binary blob. Marks: * part of the primary key, + filled by the server
// when an insert gives none, ! not null.
struct TExpectedTable {
    // Serves as the data row's name in two of the tests and goes unquoted into the SQL of
    // InsertRow, where the server folds it to upper case. ReadMeta folds it by hand, because it
    // compares with the stored name.
    const char *Name;
    const char *Columns;
};

// One entry feeds two data-driven tests: testEveryTableHasItsColumns gets a row per table,
// testServerFillsGeneratedKeys a row per column marked +. The pieces of a list are adjacent
// literals the compiler joins, so each piece must end in a space. Without it, "EMAIL:t100 " and
// "UPASSWORD:t100" would fuse into one word that ParseColumns rejects, ending the run. An empty
// list, as for wAccounts, asks only that the table exists.
const TExpectedTable ExpectedTables[] = {
    {"wNames",
         "CUSTID:i*+ AGENTID:i TESTMODE:i STARTTIME:i RNAME:t100 NOTES:t256 EMAIL:t100 "
         "UPASSWORD:t100 PHONE:t100 ADDRESS:t100 CITY:t100 STATE:t100 ZIP:t100 COUNTRY:t100 "
         "PRIV:t100 DOB:t100 QUESTION:t100 ANSWER:t100 BANK_NAME:t100 BANK_ROUTE:t100 "
         "ACCOUNT_NAME:t100 ACCOUNT_NUMBER:t100 ADDRESS2:t100 USERNAME:t100 FIRSTNAME:t100 "
         "LASTNAME:t100 PROVINCE:t100 SS:t100 BIO:t100 USE_CATEGORY:t30 ECATEGORY:t30 ETYPE:t100 "
         "CTYPE:t100 USE_LOCATION:t30 ECITY:t30 ESTATE:t30 EASSOCIATION:t60 COMPANY:t100 "
         "LOGO:t100 CONTACT:t100 TERMS:t100 PPICTURE:t256 NICKNAME:t100 ACCESSCODE:t30 "
         "BIRTHCERTIFICATE:t255 PNREF:t25 COMMENTS:t2048 CALL_BACK:b ADSEEN:b MAIL_COMMISSIONS:b "
         "ACH_COMMISSIONS:b BANK_ONLINE:b SAVINGS:b UNSUBSCRIBE:b RESTRICTED:b BRENNICKSUPPORT:b "
         "ONLINE:b ISCONTRACT:b AGENT:b TEAMMOM:b PLAYER:b LOGIN:b USE_ASSOCIATION:b BACKOFFICE:b "
         "STAYLOGGEDON:b PRODUCER:b IS_LOCKED:b IS_WEB:b VENDOR:b CREATED:d STARTDT:d ENDDT:d "
         "LASTDT:d PDEBIT_RATE:f CONTRACT:bt "},
    {"wProducers",
         "PRODUCERID:i*+ CUSTID:i AGENTID:i BLOCK_NUM:i FACILITYID:i LOC:i ASSOCIATION:t60 "
         "RNAME:t60 ADDRESS:t60 ADDRESS2:t60 CITY:t60 STATE:t30 ZIP:t20 CONTACT:t30 PHONE:t30 "
         "EMAIL:t60 WEBSITE:t100 DISTRICT:t30 REGDIR:t60 STDIR:t60 NOTES:t256 BANK_NAME:t60 "
         "BANK_ROUTE:t30 ACCOUNT_NAME:t60 ACCOUNT_NUMBER:t30 PNAME:t CALL_BACK:b BANK_ONLINE:b "
         "SAVINGS:b PLAYER:b LOGO:bb "},
    {"wBlocks",
         "BLOCK:i*+ FTP_PORT:i MEDIA_PORT:i FTP_ENABLED:b FTP_HOST:t100 FTP_USERNAME:t60 "
         "FTP_PASSWORD:t30 FTP_ROOTDIR:t100 FTP_UPDATESDIR:t30 FTP_UPLOADSDIR:t30 "
         "FTP_BROADCASTSDIR:t30 FTP_CHANNELSDIR:t30 FTP_IMAGESDIR:t30 FTP_VIDEOADSDIR:t30 "
         "MEDIA_HOST:t100 PP_DEF:t30 PP_PASSWORD:t100 PP_TEMP:t30 PP_USERNAME:t100 "
         "URL_BROADCASTS:t256 URL_CHANNELS:t200 URL_STREAMS:t256 FTP_ACHDIR:t FTP_BANNERSDIR:t "
         "URL_BANNER:t "},
    {"wDefaults",
         "COMPANY:t100* CASH:t100 CPAYMENTS:t100 PPAYMENTS:t100 RECEIVABLES:t100 SALES:t100 "
         "TSALES:t100 CSALES:t100 FSALES:t100 PSALES:t100 DNSALES:t100 COMMISSIONS:t100 "
         "RETURNS:t100 PAYOUTS:t100 BANKFEES:t100 CC_LOGIN:t100 CC_TRAN_KEY:t100 EPAYMENTS:t100 "
         "ERETURNS:t100 ESCROW:t100 FTP_HOST:t100 FTP_PASSWORD:t100 FTP_UPDATESDIR:t100 "
         "FTP_USERNAME:t100 OPEN5:t100 REFUNDPOLICY:t256 SHIPPING:t100 TAXES:t100 VPAYMENTS:t100 "
         "ADSALES:t100 ACHCHARGES:t100 BPAYMENTS:t25 PLAYERCODE:t MOBILE_RATE:g CC_BILL_RATE:g "
         "CH_BILL_RATE:g COMM_RATE:g TAX_RATE:g BILL_MIN:g BILL_RATE:g AD_RATE:g FTP_PORT:i "},
    {"wCompanys",
         "COMPID:i*+ PRODUCERID:i COMPANY:t60 ADDRESS:t80 CSZ:t80 DBA:t100 EMAIL:t80 FAX:t80 "
         "SALES:t100 SUPPORT:t100 BILLING:t100 TAXID:t100 LICENSE:t100 CHOST:t100 CHOSTDIR:t100 "
         "CUSERNAME:t100 CPASSWORD:t60 DEF:b "},
    {"wNotes",
         "REC:i*+ CUSTID:i NTIME:tm! NOPEN:b USERCODE:t100 SUBJECT:t100 COMMENTS:t256 "},
    {"wProducerLog",
         "TSTAMP:ts! CATEGORY:t100 STATUS:t100 DESCRIPTION:t100 NOTES:t256 PRODUCERID:i CUSTID:i "},
    {"wPayStation",
         "REC:i*+ CUSTID:i PRODUCERID:i EVENT:i PAYCOOKIE:t100 LABEL:t100 "},
    {"wZipcodes",
         "REC:i*+ ZIP:t100 CITY:t100 COUNTY:t100 STATE:t100 STATENAME:t100 REGION:t100 "
         "AREACODE:t100 ELEVATION:t100 AVGINCOME:t100 HOMEVALUES:t100 POPULATION:t100 MALES:t100 "
         "FEMALES:t100 WHITES:t100 BLACKS:t100 HISPANICS:t100 ASIANS:t100 INDIANS:t100 "},
    {"wLogin",
         "USERNAME:t UPASSWORD:t UACCESS:t "},
    {"EmailAccts",
         "DEF:b HOST:t PORT:i USERNAME:t PASSWORD:t FROM:t EMAIL:t REPLYTO:t USER:t "},
    {"wEvents",
         "PRODUCERID:i* ASSOCIATION:t100* EVENT:i* ENAME:t200 ECATEGORY:t100 ETYPE:t100 "
         "ISPRODUCT:b WEB:b TESTMODE:b MEMO:t256 WEBSITE:t200 ARENA:t200 ADDRESS:t100 CITY:t100 "
         "STATE:t100 DISTRICT:t100 CONTACT:t100 FACILITYID:i FACILITY:t100 FLDNUM:i FLDNAME:t100 "
         "ECLASS:t100 RNDNAME:t200 ENTITY:t100 STATURE:t100 FILENAME:t100 AD1:t200 AD2:t200 "
         "NOTES:t256 CALL_BACK:b RECONCILED:b INPROCESS:b MYEVENT:b BDATE:d EDATE:d CDATE:d "
         "CADATE:d BTIME:tm ETIME:tm CTIME:tm ETIMEZONE:i JULIANVDT:g TOURNAMENT:b THEADER:b "
         "TMULTI:b TIMED:b JUDGED:b GAMES:b EFUNCTION:b TEAMS:b SCHEDULE:b BRACKETS:b CLASSES:b "
         "POOLPLAY:b USESCORES:b TIMEMGR:b RUNMGR:b SCOREMGR:b GAMEMGR:b SHOWSCORING:b HORSESON:b "
         "DRAGS:b DRAWS:b SCORING:b OMITHILO:b OMITHIGHLOW:b AVGSCORES:b ROSTER:b HEADTOHEAD:b "
         "COMPETITORS:b HORSEANDRIDER:b TPID:i TEVENT:i PLAYERS:t100 TAKEREGS:b DRAW:b "
         "STANDINGS:b RESULTS:b POSTNOTICE:b POSTDISCLAIMER:b REQUIRE_SS:b HIDEFEES:b ALLOWCC:b "
         "COUPON:b ALLOWJOIN:b NOTICE:t256 DISCLAIMER:bt COMMENTS:t256 PDF:t100 COUPONVAL:t100 "
         "APPROVED:t100 ELIGIBILITY:t100 DRESS:t100 RULES:t100 MEMBERDUES:t100 USEIMG:b IMG:t256 "
         "IMG_URL:t256 BANNER_URL:t256 BANNER:bb DUNMERAL:b PAYLIVE:b PAYARCHIVE:b PAYDAILY:b "
         "PAYALL:b PAYGAMES:b PAYDOWN:b PAYSERIES:b PAYTEAM:b REMARKET:b DNPREROLL:b DNPREVIEW:b "
         "PREROLLALWAYS:b SELLADS:b PAYDAILYAMT:g PAYALLAMT:g PAYGAMESAMT:g PAYDOWNAMT:g "
         "SERIESAMT:g PAYRATE:f PAYTEAMAMT:f EVENTRATE:f VIEWRATE:f PAYALLPERCENT:i PAYLICENSES:i "
         "TEAMLICENSES:i PREROLLPLAYER:i DNDURATION:i ESTVIEWERS:i PREROLLFILE:t100 DNTEXT:t100 "
         "DNMSG:t256 PDMSG:t100 PAMSG:t100 VTYPE:t100 VGENDER:t100 VAGE:t100 VHOME:t100 "
         "VINCOME:t100 VEDUCATION:t100 BROADCAST:b FIELDSTREAM:b BLEND:b STARTBROADCAST:b "
         "STOPBROADCAST:b REQUESTCDN:b CDNINWORK:b CDNSET:b BLACKOUT:b ONAIR:b WMPLAYER:b "
         "SILVERLIGHT:b FLVPLAYER:b ISSWF:b SHOWLOGO:b ARCHIVE:b ARCHIVED:b REMOTE_RTMP:b "
         "BROADCASTTYPE:i BLENDCOUNT:i STREAMTYPE:i WIDTH:i HEIGHT:i ARCHIVEREC:i "
         "BROADCASTSTREAM:t256 CDNURL:t125 CDNEXPIRES:t100 SRCDIR:t256 DESTDIR:t256 ARCHIVETIME:d "
         "GAME:i VTEAM:i HTEAM:i VSCORE:i HSCORE:i PERIOD:i GAMESTARTED:b GAMEFINISHED:b "
         "VTEAMID:t100 VISITORTEAM:t100 VNICKNAME:t100 HTEAMID:t100 HOMETEAM:t100 HNICKNAME:t100 "},
    {"wShared",
         "CUSTID:i PRODUCERID:i EVENT:i STATUS:t100 SELLERASSOC:t100 ADOPTED:b "},
    {"wClasses",
         "REC:i*+ PRODUCERID:i EVENT:i EORDER:i ASSOCIATION:t100 ECLASS:t100 CARRYS:t100 "
         "COMMENTS:t ETYPE:t STAKE:t USEFEE:b FEE:m EX:b "},
    {"wClassesDet",
         "REC:i*+ PRODUCERID:i EVENT:i ECLASS:t100 ROUND:i RNAME:t RDATE:d RTIME:tm VIDEO:b "
         "ARCHIVE:b NOPAY:b FEE:m PERCENT:g ADDED:m EFORMAT:t ETYPE:t RDRAW:b HCAPTION:t HSCORE:i "
         "VCAPTION:t VSCORE:i "},
    {"wItems",
         "PRODUCERID:i EVENT:i "},
    {"wFormats",
         "PRODUCERID:i ASSOCIATION:t "},
    {"wSchedule",
         "ASSOCIATION:t EVENT:i EORDER:i COMMENTS:t PRODUCERID:i "},
    {"wSeries",
         "PRODUCERID:i QTY:i SERIES:i SNAME:t ASSOCIATION:t AMOUNT:m "},
    {"wAssociations",
         "ASSOCIATION:t DESCRIPTION:t "},
    {"wApps",
         "REC:i* VERSION:i ECATEGORY:t100! APP:t100! APPIMAGE:t256 PLAYERS:t30 TAKEREGS:b "
         "PAYOUTS:b CONTESTANTS:b HORSESON:b TEAMS:b LEDGER:b MEMBERS:b CLASSES:b RUNLISTS:b "
         "BRACKETS:b POOLPLAY:b RANKINGS:b CHARGES:b FIXEDFEES:b POINTS:b TIMED:b JUDGED:b "
         "TIMEMGR:b SHOWSCORING:b SCOREMGR:b GAMEMGR:b RUNMGR:b SCORING:b OMITHILO:b AVGSCORES:b FACILITIES:b "},
    {"wAppClasses",
         "REC:i*+ EORDER:i RIDERS:i POINTS:i ECATEGORY:t100 APP:t100 ECLASS:t100 ETYPE:t100 "
         "CARRYS:t100 ECOLOR:t100 SEG:t100 FLDTYPE:t100 RACE:b FLOW:b SCORING:b USE:b FEE:f "},
    {"wAppClassesDet",
         "REC:i* ROUND:i RIDERS:i ECATEGORY:t100 APP:t100 ECLASS:t100 RNAME:t100 ADDRULE:t100 "
         "ETYPE:t100 EFORMAT:t100 NOPAY:b ALLRIDERS:b VIDEO:b "},
    {"wPlayType",
         "REC:i*+ APP:t "},
    {"wVersion",
         "APP:t100! FSOURCE:t100 FDEST:t100 FEATURES:t256 REGISTERFILTER:t30 UNREGISTERFILTER:t30 "
         "DOWNLOAD:b REGISTER:b BASEVERSION:i VERSION:i FSIZE:i FSHA256:t64 "},
    {"wVersionDet",
         "REC:i*+ VERSION:i FSIZE:i APP:t100! FSOURCE:t100 FDEST:t100 ENABLED:b KEEPIFEXISTS:b "},
    {"wFeatures",
         "APP:t100 FEATURE:t256 REC:i*+ FVERSION:i FDATE:d FTIME:tm "},
    {"wUpdates",
         "FNAME:t100 APP:t100 REC:i*+ KEYREC:i FVERSION:i "},
    {"wUpdatesDet",
         "REC:i*+ KEYREC:i SQLTEXT:t256 "},
    {"wImages",
         "REC:i*+ APP:t FOLDER:t FNAME:t "},
    {"wCameras",
         "REC:i*+ FRAMERATE:i CONNECTTIMEOUT:i RECEIVETIMEOUT:i CAMERA:t100 "},
    {"wCameraUrl",
         "REC:i*+ CAMERA:t100 NOTES:t100 HTTP:t256 URL:t256 "},
    {"wJournal",
         "REC:i*+ CUSTID:i PRODUCERID:i EVENT:i INVOICE:i CHBATCH:i TFBATCH:i SELLERID:i EORDER:i "
         "ROUND:i INVOICE_OLD:i RIDERID:i TEAMID:i DRAW:i CHANNEL:i GAME:i VIEWS:i RDAY:i QTY:i "
         "GJREC:i FUNDEDREC:i CHARGEREC:i COMREC:i FOLIO:i DRBATCH:i CMBATCH:i ADBATCH:i "
         "VPBATCH:i RCHECK:i RIDERREC:i USERNAME:t30* ASSOCIATION:t100 RNAME:t100 MEMO:t100 "
         "PMTTYPE:t25 USERCODE:t10 ECLASS:t100 RCLASS:t100 HORSE:t100 RANK:t25 NICKNAME:t30 "
         "FNAME:t100 LFNAME:t100 SKU:t100 ZIP:t100 CITY:t100 COUNTY:t100 STATE:t100 PROVINCE:t100 "
         "COUNTRY:t100 ACCOUNT:t25 AUTHCODE:t100 TRANSID:t100 CARDNUM:t100 EXP:t25 CID:t25 "
         "ACH_SOURCE:t100 DOWNDIR:t150 NOTES:t256 TOD:t100 DGROUP:t25 LOC:t25 FUNDED:b "
         "ISPRODUCT:b ORIGINAL:b RACE:b CARRY:b AD:b CHILD:b VENDOR:b PAYDAILY:b PAYALL:b "
         "PAYSEASON:b PAYTEAM:b PAYGAME:b PAYPRODUCT:b PLAYED:b PULLED:b FIXED:b ACH_ERRORS:b "
         "PAID:b DCFEE:b REFUND:b REFUNDED:b CHARGE:b COMFUNDED:b CALL_BACK:b PAYDOWN:b PRINTED:b "
         "POSTED:b SHOWDELBTN:b CCHECK:b CALLBACK:b DUNMERAL:b PAYOUT:b PAY_ACH:b CUSTDELETE:b "
         "DEBIT:g CREDIT:g PDEBIT:g PCREDIT:g PRICE:g SDEBIT:g SCREDIT:g FDEBIT:g FCREDIT:g "
         "JDATE:d JULIANDT:g "},
    {"wInvoices",
         "INVOICE:i*+ PRODUCERID:i CUSTID:i EVENT:i ADBATCH:i IDATE:d SHIPDATE:d CUSTNAME:t100 "
         "IMEMO:t100 TERMS:t100 ASSOCIATION:t60 ADDRESS:t100 CSZ:t100 ATTN:t30 SHIPNAME:t100 "
         "SHIPADDRESS:t100 SHIPADDRESS2:t100 SHIPCSZ:t100 SHIPPHONE:t30 PMTTYPE:t100 SHIPPER:t100 "
         "TRACKINGNUM:t100 CHARGES:g PAYMENT:g BALANCE:g SALESTAX:g POSTAGE:g SHIPPED:b "
         "DUNMERAL:b INHOUSE:b PAID:b "},
    {"wChecks",
         "REC:i*+ INVOICE:i CUSTID:i JREC:i PRODUCERID:i CDATE:d RNAME:t60 ACCOUNT_NUMBER:t60 "
         "ACCOUNT_NAME:t60 BANK_ROUTE:t10 BANK_NAME:t60 USERNAME:t30 MEMO:t60 AMOUNT:m SAVINGS:b "},
    {"wNachas",
         "BATCH:i*+ BANKID:i COMPID:i CLASSCODE:i RECORDS:i BANK:t100 ROUTE:t100 COMPANY:t100 "
         "TAXID:t100 PMTTYPE:t100 TDATE:t100 TTIME:t100 FNAME:t100 SFILE:t256 USERCODE:t10 "
         "BANK_EMAIL:t60 NOTES:t256 REFUND:b TRANSFERRED:b EMAILED:b REBUILD:b CALL_BACK:b "
         "DEBITS:g CREDITS:g JULIANDT:g "},
    {"wBanks",
         "BANKID:i*+ PORT:i BANK_NAME:t100 BANK_ROUTE:t100 BANK_EMAIL:t60 BHOST:t100 "
         "BHOSTDIR:t100 BUSERNAME:t100 BPASSWORD:t100 TRANSFERTYPE:t100 FILEEXT:t100 WEBSITE:t100 "
         "NOTES:t256 SEND:b PASSIVE:b "},
    {"wAccounts",
         ""},
    {"wMessages",
         "REC:i*+ PRODUCERID:i EVENT:i MAIL_REC:i DATE_CREATED:ts REASON:t100 TO_EMAIL:t100 "
         "TO_PHONE:t100 TEXTBODY:t140 FROM_EMAIL:t100 TO_PASSWORD:t100 MSG_SENT:b SMS_MSG:b "
         "EMAIL_MSG:b EMAIL_PASSWORD:b "},
    {"wMail",
         "REC:i*+ CUSTID:i PRODUCERID:i MSUBJECT:t100 MMESSAGE:t4095 MURL:t255 MFROM:t SENDTO:t "
         "IS_PDF:b IS_HTML:b "},
    {"wMailSent",
         "USERNAME:t EMAIL:t "},
    {"wDialogs",
         "REC:i*+ CALLERID:i RECEIVERID:i RDATE:d CALLERNAME:t100 RECEIVERNAME:t100 SUBJECT:t45 "
         "OPEN:b FROMSUPPORT:b TOSUPPORT:b HIGHPRIORITY:b FORCEVIEWING:b PLAYRINGTONE:b DELETED:b "
         "IGNORED:b "},
    {"wDialogsDet",
         "REC:i*+ DKEY:i CALLER:b RECEIVED:b DIALOG:t256 "},
    {"wBugs",
         "REC:i*+ BDATE:d BTIME:tm CONTACT:t30 APP:t20 VERSION:t10 PRIORITY:t5 DESCRIPTION:t255 "
         "BUG:b CHANGE:b BDONE:b "},
    {"wBugsDet",
         "REC:i*+ BUGREC:i BDATE:d BTIME:tm USERCODE:t10 DESCRIPTION:t255 "},
    {"wChannels",
         "CHANNEL:i*+ CUSTID:i FEATREC:i PLAYREC:i BLOCK_NUM:i DESCRIPTION:t100 BANNER_URL:t256 "
         "APPROVED:b PAYSEASON:b PAYSEASONAMT:g SEASONENDDT:d CREATED:ts "},
    {"wChannelsDet",
         "CHANNEL:i PRODUCERID:i EVENT:i "},
    {"wPlayList",
         "REC:i*+ VORDER:i DURATION:i PRODUCERID:i CUSTID:i EVENT:i PORDER:i DESCRIPTION:t100 "
         "MEMO:t100 ASSOCIATION:t100 LISTTYPE:t100 AD:b PREROLL:b LIVEPREROLL:b ARCHIVEPREROLL:b "
         "DISCONNECT:b BLACKOUT:b "},
    {"wPlayListDet",
         "REC:i*+ PLAYREC:i DURATION:i CUSTID:i ADREC:i PRODUCERID:i EVENT:i HIGHLIGHTNUMBER:i "
         "VSLOT:g VIDEOTITLE:t100 FNAME:t100 MEMO:t100 ITEMTYPE:t100 RNDNAME:t100 FIMAGE:t100 "
         "LOCALFIMAGE:t100 LFIMAGE:t100 NOTE:t100 LOCALFNAME:t100 LFNAME:t100 REPEAT:b "
         "ADDEDDATE:tm "},
    {"wArchives",
         "PRODUCERID:i EVENT:i EORDER:i RNDNAME:t DESCRIPTION:t ISPRODUCT:b TFILE:t ADATE:d "
         "ATIME:tm "},
    {"wNodes",
         "PRODUCERID:i EVENT:i PORDER:i AD:b FOLDER:t CAPTION:t ISFILE:b FNAME:t NODELEVEL:i "
         "CUSTID:i "},
    {"wVideoAds",
         "REC:i*+ CUSTID:i DURATION:i REQUEST:b APPROVED:b LOCAL:b AUTHOR:t100 VIDEOTITLE:t100 "
         "FNAME:t100 LFNAME:t100 COPYRIGHT:t100 ABSTRACT:t100 MOREINFO:t100 COMMENTS:t100 "
         "BANNER_FNAME:t100 BANNER_LFNAME:t100 BANNER_ABSTRACT:t100 BANNER_MOREINFO:t100 "},
    {"wVideoLogs",
         "REC:i! ADREC:i ADBATCH:i PRODUCERID:i TPID:i EVENT:i CUSTID:i VKRID:i DURATION:i "
         "FUNDEDREC:i VIEWS:i JDATE:d JTIME:tm JULIANDT:g RNDNAME:t100 IP:t100 FNAME:t100 "
         "BILLED:b "},
    {"videobookmarks",
         "REC:i VIDEONAME:t DELETED:b PUBLIC:b "},
    {"VideoBookmarkups",
         "REC:i FILENAME:t STARTPOINTER:g ENDPOINTER:g "},
    {"wWire",
         "PRODUCERID:i EVENT:i DURATION:i ASSOCIATION:t DESCRIPTION:t "},
    {"wRiders",
         "REC:i*+ PRODUCERID:i EVENT:i ROUND:i RDRAW:i RUN:i PLACE:i CUSTID:i SEED:i RIDERID:i "
         "RIDERREC:i TEAM:i HOLE:i POINTS:i COWS:i WINS:i LOSSES:i GTIES:i RF:i RA:i COWS1:l "
         "ASSOCIATION:t100 ECLASS:t100 RCLASS:t100 DGROUP:t11 RDIV:t100 RNAME:t100 HORSE:t100 "
         "LOC:t100 PARK:t100 RANK:t100 RANKS:t255 HCOLOR:t30 STOCK:t25 RDRAG:b CARRYOVER:b "
         "NOTIME:b PENALTY:b SCRATCH:b RTIME:g RMONEY:g VTIME:g RTIME1:f "},
    {"wScores",
         "PRODUCERID:i EVENT:i ASSOCIATION:t SCORE:g "},
    {"wGames",
         "REC:i*+ PRODUCERID:i EVENT:i FLIGHT:i GAME:i NEXTGAME:i VTEAMID:i HTEAMID:i VSEED:i "
         "HSEED:i VSCORE:i HSCORE:i ARCHIVEREC:i VHITS:i VFOULS:i VPERSONALS:i VTIMEOUTS:i "
         "VERRORS:i HHITS:i HFOULS:i HTIMEOUTS:i HPERSONALS:i HERRORS:i INNING:i PERIOD:i BASE:i "
         "BALLS:i STRIKES:i OUTS:i MINUTES:i SECONDS:i ASSOCIATION:t100 ECLASS:t100 RCLASS:t100 "
         "VISITOR:t100 VNICKNAME:t100 HOME:t100 HNICKNAME:t100 STATUS:t100 PARK:t100 LOC:t100 "
         "POOL:b ARCHIVED:b VPOSS:b VBONUS:b VDOUBLEBONUS:b HPOSS:b HBONUS:b HDOUBLEBONUS:b TOP:b "
         "CLOCKON:b GDATE:d GTIME:tm PRICE:g "},
    {"wTeams",
         "TEAMID:i* CUSTID:i TNAME:t100 NICKNAME:t30 TCLASS:t100 MANAGER:t100 COACH:t100 "
         "BUSMGR:t100 EMAIL:t100 TDIV:t100 TCITY:t100 TSTATE:t100 TPICTURE:t255 TINSURANCE:t255 "
         "TMOM:t60 MEMAIL:t100 TSPORT:t30 DESCRIPTION:t5000 CERT:b DROPPED:d RANK:t "},
    {"wRosters",
         "REC:i! TEAMID:i CUSTID:i BO:i HITS:i RUNS:i PLAYERID:l POS:t30 PLAYER:t100 EMAIL:t100 "
         "TCLASS:t25 TDIV:t25 DOB:d ADDED:d DROPPED:d INELIGIBLE:b "},
    {"wRanks",
         "REC:i*+ ASSOCIATION:t25 TCLASS:t25 "},
    {"wChildren",
         "CUSTID:i RNAME:t CLUBID:i CLUBNAME:t TEAMID:i TEAMNAME:t "},
    {"wHorses",
         "CUSTID:i HORDER:i HORSE:t AQHA:t GORIGHT:b "},
    {"wMembers",
         "REC:i*+ CUSTID:i ASSOCIATION:t100 STATE:t100 DISTRICT:t100 MEMBER:t100 HORSE:t100 "
         "STATUS:t25 RANK:t25 STARTDATE:d ENDDATE:d "},
    {"wMembersDet",
         "CUSTID:i PRODUCERID:i POINTS:i ASSOCIATION:t HORSE:t ECLASS:t RDIV:t RMONEY:g "},
    {"wMbrResults",
         "PRODUCERID:i! EVENT:i! PKEY:i! MBRENTRIES:i ENTRIES:i ASSOCIATION:t100! ASSOC:t100! "
         "DISTRICT:t100! EDATE:t100 ENAME:t100 STATE:t100 ESTATUS:t100 EFORMAT:t100 EMONEY:g "
         "ADDED:g RECEIVED:b AMENDED:b "},
    {"wMbrResultsDet",
         "PRODUCERID:i PKEY:i EORDER:i ROUND:i PLACE:i RIDERID:i POINTS:i ECLASS:t RDIV:t ASSOC:t "
         "DISTRICT:t MEMBER:t RNAME:t HORSE:t RTIME:g RMONEY:g "},
    {"wMbrResultsTime",
         "PRODUCERID:i PKEY:i EORDER:i ECLASS:t RDIV:t FASTEST:g "},
    {"wComments",
         "REC:i* PRODUCERID:i EVENT:i CUSTID:i INVOICE:i WREC:i ASSOCIATION:t100 RNAME:t100 "
         "TNAME:t100 HORSE:t100 DESCRIPTION:t256 "},
    {"wFacilities",
         "FACILITYID:i* CUSTID:i FACILITY:t100 CONTACT:t100 PHONE:t20 EMAIL:t100 ADDRESS:t100 "
         "ADDRESS2:t100 CITY:t100 STATE:t20 ZIP:t20 COUNTRY:t100 "},
    {"wFields",
         "REC:i*+ FLDNUM:i! CUSTID:i! FACILITYID:i PRODUCERID:i GAME:i VTEAMID:i HTEAMID:i "
         "FLDNAME:t30 FLDTYPE:t100 PARK:t100 FACILITY:t100 VISITOR:t100 HOME:t100 SCHEDULE:b "
         "FOPEN:b STARTED:b FINISHED:b "},
    {"wParks",
         "REC:i PRODUCERID:i DEF:b PARK:t ADDRESS:t CSZ:t "},
};

// Describes a table column or a procedure parameter as the server declares it. ReadMeta and
// ProcedureInputs fill it from the catalogue; Filler and Sample choose a value by it.
struct TColumn {
    QString Kind;     // as in the table above
    // Counted in characters, not bytes, so an accented letter takes one place whatever its encoded
    // size. Stays 0 where the catalogue gives no character length.
    int Length = 0;   // characters, for text
    // Set by ReadMeta only; for procedure parameters it stays false.
    bool NotNull = false;
};

// What the catalogue says about one table, in the shape the tests compare with the parsed specs.
struct TMeta {
    // Kept apart from Columns because a table can be present and still yield no column rows;
    // ReadMeta then settles the matter with a second look at the catalogue.
    bool Exists = false;
    // Keyed by the name as the catalogue stores it, upper case for names created unquoted, so
    // look-ups must use upper case too.
    QHash<QString, TColumn> Columns;
    // The hash has no order of its own; this list keeps the table's column order, which InsertRow
    // walks so that the statement comes out the same on every run.
    QStringList Order;
    // Column names in index order; empty when the table has no primary key.
    QStringList PrimaryKey;
};

// Turns Firebird's catalogue codes into the kind letters of the specs. A code without a case comes
// back as "type" plus the number, and a 64-bit column with another scale as "n" plus the scale. No
// spec can produce such a string, since ParseColumns splits trailing digits off the letters, so
// the column is reported as a mismatch that shows the raw code.
QString KindOf(int type, int subType, int scale)
{
    switch (type) {
    case 8: return QStringLiteral("i");
    // Firebird keeps exact decimals as scaled 64-bit integers with a negative scale: at -4 the
    // amount 25.5 is stored as 255000. That scale is the money kind, scale 0 a plain int64.
    case 16: return scale == -4 ? QStringLiteral("m") : scale == 0 ? QStringLiteral("l") : QStringLiteral("n%1").arg(scale);
    case 23: return QStringLiteral("b");
    case 10: return QStringLiteral("f");
    case 27: return QStringLiteral("g");
    case 12: return QStringLiteral("d");
    case 13: return QStringLiteral("tm");
    case 35: return QStringLiteral("ts");
    case 37: return QStringLiteral("t");
    // Text and binary blobs share one type code and differ in the subtype, where 1 means text.
    case 261: return subType == 1 ? QStringLiteral("bt") : QStringLiteral("bb");
    default: return QStringLiteral("type%1").arg(type);
    }
}

// Reads a table's columns, then its primary key, then, if no column turned up, its bare existence.
// A table that isn't there gives a TMeta with Exists false and empty lists; only a failing column
// query ends the run.
TMeta ReadMeta(const QSqlDatabase &db, const QString &table)
{
    TMeta m;
    QSqlQuery q(db);
    // Catalogue names are padded with blanks, hence the TRIM; without it look-ups by plain name
    // would miss. A column's type lives in its domain, the joined RDB$FIELDS row. Not-null may be
    // declared on the column or on the domain, so the column's flag is taken first and the
    // domain's second.
    q.prepare(QStringLiteral(
        "SELECT TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, COALESCE(f.RDB$FIELD_SUB_TYPE, 0), "
        "COALESCE(f.RDB$FIELD_SCALE, 0), COALESCE(f.RDB$CHARACTER_LENGTH, 0), "
        "COALESCE(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0) "
        "FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
        "WHERE rf.RDB$RELATION_NAME = :T ORDER BY rf.RDB$FIELD_POSITION"));
    // Unquoted names are stored in upper case, so "wNames" has to be looked up as WNAMES.
    q.bindValue(QStringLiteral(":T"), table.toUpper());
    if (!q.exec())
        qFatal("metadata: %s", qPrintable(q.lastError().text()));
    while (q.next()) {
        TColumn c;
        c.Kind = KindOf(q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt());
        c.Length = q.value(4).toInt();
        c.NotNull = q.value(5).toInt() == 1;
        m.Columns.insert(q.value(0).toString(), c);
        m.Order << q.value(0).toString();
        // Any column row proves the table exists, which spares the extra query further down.
        m.Exists = true;
    }
    // The constraint row names the index that enforces it, and the index segments hold the key's
    // columns. For wEvents that should give PRODUCERID, ASSOCIATION and EVENT; a table without a
    // primary key gives no rows.
    q.prepare(QStringLiteral(
        "SELECT TRIM(s.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS c "
        "JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = c.RDB$INDEX_NAME "
        "WHERE c.RDB$RELATION_NAME = :T AND c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
        "ORDER BY s.RDB$FIELD_POSITION"));
    q.bindValue(QStringLiteral(":T"), table.toUpper());
    q.exec();
    while (q.next())
        m.PrimaryKey << q.value(0).toString();
    if (!m.Exists) {
        // a table without columns of its own still has a catalogue row
        q.prepare(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :T"));
        // Preparing a new statement discards the earlier bindings, so the name has to be bound
        // again.
        q.bindValue(QStringLiteral(":T"), table.toUpper());
        m.Exists = q.exec() && q.next();
    }
    return m;
}

// NAME:kind marks, parsed.
struct TSpecColumn {
    QString Name, Kind;
    // 0 when the spec gives no width, which the column test takes as "any width will do".
    int Length = 0;
    // These follow the marks *, + and ! in that order. They are independent of each other:
    // "REC:i*+" sets Key and Generated but not NotNull.
    bool Key = false, Generated = false, NotNull = false;
};

// Splits a spec at its blanks and takes each word apart. "CUSTID:i*+" becomes Name CUSTID, Kind i,
// Length 0, Key and Generated; "APP:t100!" becomes Kind t, Length 100, NotNull. An empty spec
// gives an empty list. A malformed word ends the whole run instead of being skipped, because a
// skipped word would be a column nobody checks.
QList<TSpecColumn> ParseColumns(const QString &spec)
{
    QList<TSpecColumn> out;
    // Anchored at both ends, so a lower-case name, a missing colon or a stray character makes the
    // word fail instead of matching in part. Marks may come in any order.
    static const QRegularExpression re(QStringLiteral("^([A-Z0-9_]+):([a-z]+)(\\d*)([*+!]*)$"));
    for (const QString &w : spec.split(u' ', Qt::SkipEmptyParts)) {
        const auto m = re.match(w);
        if (!m.hasMatch())
            qFatal("bad column spec %s", qPrintable(w));
        TSpecColumn c;
        c.Name = m.captured(1);
        c.Kind = m.captured(2);
        // Without digits the capture is empty and toInt gives 0, the value that stands for "no
        // width given".
        c.Length = m.captured(3).toInt();
        c.Key = m.captured(4).contains(u'*');
        c.Generated = m.captured(4).contains(u'+');
        c.NotNull = m.captured(4).contains(u'!');
        out << c;
    }
    return out;
}

// A value of a column's kind for an insert.
QVariant Filler(const TColumn &c)
{
    // The value only has to satisfy the column's type and its not-null rule; no test looks at it
    // afterwards. Repeating it from row to row works as long as the generated key tells the rows
    // apart.
    if (c.Kind == QLatin1String("i") || c.Kind == QLatin1String("l"))
        return 1;
    if (c.Kind == QLatin1String("b"))
        return false;
    if (c.Kind == QLatin1String("t") || c.Kind == QLatin1String("bt"))
        return QStringLiteral("x");
    if (c.Kind == QLatin1String("d"))
        return QDate(2024, 1, 1);
    if (c.Kind == QLatin1String("tm"))
        return QTime(12, 0);
    if (c.Kind == QLatin1String("ts"))
        return QDateTime(QDate(2024, 1, 1), QTime(12, 0));
    // Reached by the kinds not named above, among them f, g and m, for which a zero is a valid
    // number.
    return 0.0;
}

// Inserts a row with every not-null column filled, and the key when given;
// returns the key the row got (read back as the highest key).
qint64 InsertRow(const QSqlDatabase &db, const QString &table, const TMeta &meta, const QString &key,
                 const QVariant &keyValue)
{
    QStringList cols, marks;
    QList<QVariant> values;
    // Names, marks and values grow together in this loop, so the n-th value belongs to the n-th
    // question mark. A column skipped here is skipped in all three.
    for (const QString &name : meta.Order) {
        const TColumn &c = meta.Columns[name];
        if (name == key) {
            // Leaving the key out of the statement altogether is what makes the server supply it.
            if (keyValue.isNull())
                continue;
            values << keyValue;
        } else if (c.NotNull) {
            values << Filler(c);
        } else {
            continue;
        }
        // The names come from the catalogue in their stored spelling, and quoting takes them
        // literally, so a column named like an SQL keyword still parses.
        cols << QStringLiteral("\"%1\"").arg(name);
        marks << QStringLiteral("?");
    }
    QSqlQuery q(db);
    // With no key given and no other not-null column there is nothing to list, and an empty column
    // list isn't valid SQL; DEFAULT VALUES inserts the row in that case.
    const QString sql = cols.isEmpty()
                            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(u','), marks.join(u','));
    // A statement that doesn't prepare ends the run. A row the server refuses only yields -1,
    // which equals no expected key, so just that table's data row fails and the others still run.
    if (!q.prepare(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return -1;
    }
    // The highest key is the new row's key only while keys rise from insert to insert, as in
    // testServerFillsGeneratedKeys with 1, 2, 10, 11. Inserting a key below an existing one would
    // return the older row's key.
    q.exec(QStringLiteral("SELECT MAX(%1) FROM %2").arg(key, table));
    return q.next() ? q.value(0).toLongLong() : -1;
}

// Runs a query and returns the first column of its first row, meant for SELECT COUNT(*). A failure
// gives a warning and -1, a number no count can be, so a comparison with an expected count fails
// instead of passing by chance.
qint64 Count(const QSqlDatabase &db, const QString &sql, const QVariantHash &params = {})
{
    QSqlQuery q(db);
    q.prepare(sql);
    // Parameter names are held without their colon, which is added here; the caller's hash can
    // then be keyed by the plain names.
    for (auto it = params.begin(); it != params.end(); ++it)
        q.bindValue(u':' + it.key(), it.value());
    if (!q.exec() || !q.next()) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return -1;
    }
    return q.value(0).toLongLong();
}

// The keys every procedure call of the tests uses.
QVariant KeyValue(const QString &param)
{
    // ASSOCSTR and ASSOCIATION carry the same text because the procedures name the same key
    // differently. A name that isn't listed gives an invalid QVariant, which the caller can test
    // for. Being listed doesn't make a parameter a key: EFORMAT identifies a row in wFormats but
    // is ordinary data in wClassesDet, so callers consult their own key list first.
    static const QHash<QString, QVariant> keys{
        {QStringLiteral("PRODUCERID"), 7},          {QStringLiteral("ASSOCIATION"), QStringLiteral("Rim Country")},
        {QStringLiteral("ASSOCSTR"), QStringLiteral("Rim Country")}, {QStringLiteral("EVENT"), 3},
        {QStringLiteral("ECLASS"), QStringLiteral("Open 1D")}, {QStringLiteral("ROUND"), 2},
        {QStringLiteral("CUSTID"), 11},             {QStringLiteral("DESCRIPTION"), QStringLiteral("Stall fee")},
        {QStringLiteral("EFORMAT"), QStringLiteral("4D")},
    };
    return keys.value(param.toUpper());
}

// A value of a parameter's kind; variant 1 and 2 differ in every column.
QVariant Sample(const TColumn &c, const QString &name, int index, int variant)
{
    // The index is the parameter's position, so neighbours differ by one and two swapped integers
    // would show. At index 10 the first call gets 20 and the second 30.
    if (c.Kind == QLatin1String("i") || c.Kind == QLatin1String("l"))
        return 10 * variant + index;
    // The parity flips with the variant and from one index to the next: index 4 gives false for
    // variant 1 and true for variant 2.
    if (c.Kind == QLatin1String("b"))
        return (index + variant) % 2 == 0;
    // The parameter's name makes texts differ from each other, and the accented letter must
    // survive the connection's character set. The variant digit stands second, so cutting to the
    // declared width keeps the two variants apart from two characters up. The cut itself avoids an
    // overflow error from the server.
    if (c.Kind == QLatin1String("t"))
        return QStringLiteral("v%1 é %2").arg(variant).arg(name).left(c.Length);
    // 8192 letters that take two bytes each in UTF-8 make 16384 bytes, so a mix-up of characters
    // and bytes along the way would cut or garble the text.
    if (c.Kind == QLatin1String("bt"))
        return QString(8192, variant == 1 ? QChar(u'é') : QChar(u'ü'));
    // Quarters are exact in binary, in single precision as well, so a value loses nothing in a
    // float column. Index 18 gives 5.5, then 6.5.
    if (c.Kind == QLatin1String("g") || c.Kind == QLatin1String("f"))
        return variant + index / 4.0;
    // Two decimals fit the four the money kind keeps. Index 14 gives 114.25 for variant 1 and
    // 214.25 for variant 2.
    if (c.Kind == QLatin1String("m"))
        return variant * 100 + index + 0.25;
    // The variants lie a week apart: index 5 gives 13 May, then 20 May.
    if (c.Kind == QLatin1String("d"))
        return QDate(2024, 5, 1).addDays(variant * 7 + index);
    // Whole minutes, ten apart between variants: index 6 gives 09:16, then 09:26. There is no
    // fraction of a second that storage could round.
    if (c.Kind == QLatin1String("tm"))
        return QTime(9, 0).addSecs(60 * (index + 10 * variant));
    // Kinds without a branch, such as ts and bb, end the run here. qFatal doesn't return, so no
    // value is needed after it. A procedure that takes a parameter of such a kind needs a new
    // branch here and perhaps one in SameValue.
    qFatal("no sample for kind %s", qPrintable(c.Kind));
}

// Compares a value read back with the one sent, after bringing both to the type of the column. The
// kind has to be the column's, since that decides how the value was stored.
bool SameValue(const QVariant &got, const QVariant &want, const QString &kind)
{
    // Numbers may pass through scaled integers or single precision, so they are compared with a
    // tolerance. It is far below 0.25, the smallest step between two samples, so a wrong sample
    // can't slip through.
    if (kind == QLatin1String("g") || kind == QLatin1String("f") || kind == QLatin1String("m"))
        return qAbs(got.toDouble() - want.toDouble()) < 1e-4;
    // A text blob is taken as raw bytes here and decoded as UTF-8 before the comparison.
    if (kind == QLatin1String("bt"))
        return QString::fromUtf8(got.toByteArray()) == want.toString();
    if (kind == QLatin1String("d"))
        return got.toDate() == want.toDate();
    if (kind == QLatin1String("tm"))
        return got.toTime() == want.toTime();
    if (kind == QLatin1String("b"))
        return got.toBool() == want.toBool();
    if (kind == QLatin1String("i") || kind == QLatin1String("l"))
        return got.toLongLong() == want.toLongLong();
    return got.toString() == want.toString();
}

// An input parameter of a stored procedure; its type is described like a column's, so that Sample
// can serve both.
struct TProcParam {
    QString Name;
    TColumn Type;
};

// Lists a procedure's inputs in the order EXECUTE PROCEDURE takes them. The name is compared as
// given, so it must be in upper case. An unknown procedure gives an empty list, which the caller's
// comparison with the expected parameters turns into a failure.
QList<TProcParam> ProcedureInputs(const QSqlDatabase &db, const QString &proc)
{
    QList<TProcParam> out;
    QSqlQuery q(db);
    // Parameter type 0 selects the inputs; output parameters sit in the same catalogue table and
    // would otherwise be mixed in.
    q.prepare(QStringLiteral(
        "SELECT TRIM(p.RDB$PARAMETER_NAME), f.RDB$FIELD_TYPE, COALESCE(f.RDB$FIELD_SUB_TYPE, 0), "
        "COALESCE(f.RDB$FIELD_SCALE, 0), COALESCE(f.RDB$CHARACTER_LENGTH, 0) "
        "FROM RDB$PROCEDURE_PARAMETERS p JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = p.RDB$FIELD_SOURCE "
        "WHERE p.RDB$PROCEDURE_NAME = :P AND p.RDB$PARAMETER_TYPE = 0 ORDER BY p.RDB$PARAMETER_NUMBER"));
    q.bindValue(QStringLiteral(":P"), proc);
    q.exec();
    while (q.next()) {
        TProcParam p;
        p.Name = q.value(0).toString();
        p.Type.Kind = KindOf(q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt());
        p.Type.Length = q.value(4).toInt();
        out << p;
    }
    return out;
}

} // namespace

// The service is opened once for the whole run and brought back to its starting state before each
// test function and each data row. The tests rely on that: they expect the first generated key to
// be 1 and count rows over whole tables, so none may depend on what another left behind.
class TestOnlineService : public QObject {
    Q_OBJECT

    std::unique_ptr<TOnlineService> Service;
    // A handle that shares the service's connection. The tests build their queries on it, and it
    // has to be let go before the service is.
    QSqlDatabase Db;

private slots:
    void initTestCase()
    {
        // The server is asked for before the database that lives on it, and both before the
        // service object is created.
        REQUIRE_PEER(Testing::Peers().HasFirebird(), "Firebird server");
        REQUIRE_PEER(TOnlineService::Available(), "the online stand-in database on the Firebird server");
        Service = std::make_unique<TOnlineService>();
        QVERIFY2(Service->Open(), qPrintable(Service->Error()));
        // Taken only after Open has succeeded; the handle stays in use until cleanupTestCase.
        Db = Service->Db();
    }

    // Qt calls this before every data row too, not just once per test function, so each table and
    // each procedure starts from the same state.
    void init() { QVERIFY2(Service->Reset(), qPrintable(Service->Error())); }

    void cleanupTestCase()
    {
        // The order matters: the member handle is dropped first, so it no longer holds the
        // connection when the service goes. If the service was never created, resetting the empty
        // pointer does nothing.
        Db = QSqlDatabase();
        Service.reset();
    }

    void testEveryTableHasItsColumns_data()
    {
        // The spec travels as text and is parsed in the test itself, which lets each table pass or
        // fail under its own name.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");
        for (const TExpectedTable &t : ExpectedTables)
            QTest::newRow(t.Name) << QString::fromLatin1(t.Name) << QString::fromLatin1(t.Columns);
    }

    // Gathers all deviations of a table before failing, so one run shows the full list. The check
    // goes one way: columns the database has beyond the spec are not reported, nor is a column
    // that refuses nulls without a ! in the spec.
    void testEveryTableHasItsColumns()
    {
        QFETCH(QString, table);
        QFETCH(QString, columns);
        const TMeta meta = ReadMeta(Db, table);
        QVERIFY2(meta.Exists, qPrintable(table + QStringLiteral(" is missing")));
        QStringList problems;
        QStringList key;
        for (const TSpecColumn &c : ParseColumns(columns)) {
            if (!meta.Columns.contains(c.Name)) {
                problems << c.Name + QStringLiteral(" missing");
                // Kind, width and key can't be judged for a missing column, so the rest of the
                // loop is skipped for it.
                continue;
            }
            const TColumn &got = meta.Columns[c.Name];
            // The width is compared only once the kind agrees and the spec names one. PNAME:t
            // accepts any width, while a t100 column found with 60 characters is reported as
            // "holds 60 characters, not 100".
            if (got.Kind != c.Kind)
                problems << QStringLiteral("%1 is %2, not %3").arg(c.Name, got.Kind, c.Kind);
            else if (c.Length && got.Length != c.Length)
                problems << QStringLiteral("%1 holds %2 characters, not %3").arg(c.Name).arg(got.Length).arg(c.Length);
            if (c.NotNull && !got.NotNull)
                problems << c.Name + QStringLiteral(" allows null");
            if (c.Key)
                key << c.Name;
        }
        // Compared as sets, because a spec lists columns in its own order and not in the order of
        // the key. A spec without any * leaves the primary key unchecked, as for wLogin.
        if (!key.isEmpty() && QSet<QString>(key.begin(), key.end()) !=
                                  QSet<QString>(meta.PrimaryKey.begin(), meta.PrimaryKey.end()))
            problems << QStringLiteral("primary key is (%1), not (%2)")
                            .arg(meta.PrimaryKey.join(u','), key.join(u','));
        QVERIFY2(problems.isEmpty(), qPrintable(table + QStringLiteral(": ") + problems.join(QStringLiteral("; "))));
    }

    void testServerFillsGeneratedKeys_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        // Tables without a + yield no data row, so the insert test runs just where the server is
        // expected to supply the key.
        for (const TExpectedTable &t : ExpectedTables)
            for (const TSpecColumn &c : ParseColumns(QString::fromLatin1(t.Columns)))
                if (c.Generated)
                    QTest::newRow(t.Name) << QString::fromLatin1(t.Name) << c.Name;
    }

    // Inserts that give no key get 1, 2, ...; an insert that gives its own
    // key (an upload counting on from the highest) keeps it, and the next
    // generated key lands above it.
    void testServerFillsGeneratedKeys()
    {
        QFETCH(QString, table);
        QFETCH(QString, key);
        const TMeta meta = ReadMeta(Db, table);
        // A null key makes InsertRow leave the column out. Expecting exactly 1 depends on init
        // having reset the key counter along with the rows.
        QCOMPARE(InsertRow(Db, table, meta, key, QVariant()), 1);
        QCOMPARE(InsertRow(Db, table, meta, key, QVariant()), 2);
        // Jumping from 2 to 10 leaves a gap on purpose: a counter that ignored supplied keys would
        // hand out 3 next, and the last comparison, which wants 11, would fail.
        QCOMPARE(InsertRow(Db, table, meta, key, 10), 10);
        QCOMPARE(InsertRow(Db, table, meta, key, QVariant()), 11);
    }

    // The field upload inserts a park's fields with its own record numbers
    // and no account.
    void testFieldUploadInsertsWithoutAccount()
    {
        QSqlQuery q(Db);
        // CustID is left out although the table's spec marks it not null, so the row goes in only
        // if the server has a value of its own for it. Making that column mandatory without a
        // default would break this upload.
        QVERIFY(q.prepare(QStringLiteral(
            "INSERT INTO wFields (Rec, ProducerID, Park, FldNum, FldName, FldType, Schedule, FOpen) "
            "VALUES (:Rec, :ProducerID, :Park, :FldNum, :FldName, :FldType, :Schedule, :FOpen)")));
        // REC is a key the server could fill, but here the caller's number must be kept, as the
        // count at the end checks.
        q.bindValue(QStringLiteral(":Rec"), 1);
        q.bindValue(QStringLiteral(":ProducerID"), 7);
        q.bindValue(QStringLiteral(":Park"), QStringLiteral("North Park"));
        q.bindValue(QStringLiteral(":FldNum"), 1);
        q.bindValue(QStringLiteral(":FldName"), QStringLiteral("Field 1"));
        q.bindValue(QStringLiteral(":FldType"), QStringLiteral("Softball"));
        q.bindValue(QStringLiteral(":Schedule"), false);
        q.bindValue(QStringLiteral(":FOpen"), true);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QCOMPARE(Count(Db, QStringLiteral("SELECT COUNT(*) FROM wFields WHERE ProducerID = 7 AND Rec = 1")), 1);
    }

    // Selected from and its result set opened, as the upload does: the event
    // row exists afterwards, once, and keeps what was written into it
    // before. Firebird runs a selectable procedure as its rows are fetched,
    // so opening means fetching the first row, as a dataset's Open does.
    void testCreateEventIfNotPresent()
    {
        // The query is local to the lambda, so its result set is closed and its work done before
        // the counts run. A QVERIFY in here leaves only the lambda: the test is marked as failed
        // but carries on with the next statement.
        auto create = [this] {
            QSqlQuery q(Db);
            QVERIFY(q.prepare(QStringLiteral("SELECT * FROM CREATE_EVENT_IFNOTPRESENT(:ProducerID,:Association,:Event)")));
            q.bindValue(QStringLiteral(":ProducerID"), 7);
            q.bindValue(QStringLiteral(":Association"), QStringLiteral("Rim Country"));
            q.bindValue(QStringLiteral(":Event"), 3);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            QVERIFY(q.next());
        };
        const QString count = QStringLiteral(
            "SELECT COUNT(*) FROM wEvents WHERE ProducerID = 7 AND Association = 'Rim Country' AND Event = 3");
        create();
        QCOMPARE(Count(Db, count), 1);
        QSqlQuery q(Db);
        // Marks the row between the two calls. A procedure that deleted and re-created the event
        // would still leave a count of 1, but the name would be gone.
        QVERIFY(q.exec(QStringLiteral("UPDATE wEvents SET EName = 'Spring Jackpot' WHERE ProducerID = 7")));
        create();
        QCOMPARE(Count(Db, count), 1);
        QCOMPARE(Count(Db, count + QStringLiteral(" AND EName = 'Spring Jackpot'")), 1);
        // another association's event of the same number is another row
        {
            QSqlQuery other(Db); // its work is committed when it goes
            QVERIFY(other.exec(QStringLiteral("SELECT * FROM CREATE_EVENT_IFNOTPRESENT(7, 'High Desert', 3)")));
            QVERIFY(other.next());
            QVERIFY(other.value(0).toBool()); // CREATED: this call made the row
        }
        // The association is left out of this condition, so the rows of Rim Country and High
        // Desert are counted together. A procedure that matched on producer and number alone would
        // leave 1.
        QCOMPARE(Count(Db, QStringLiteral("SELECT COUNT(*) FROM wEvents WHERE ProducerID = 7 AND Event = 3")), 2);
    }

    // To add a procedure, list its parameters in declared order; the letter case may differ from
    // the server's. The names in "keys" must be spelled exactly as in "params", because they are
    // matched case-sensitively. "kept" must name a column that no parameter fills, or the second
    // call would overwrite it; an empty text skips that check.
    void testProcedureCreatesThenUpdates_data()
    {
        QTest::addColumn<QString>("proc");
        QTest::addColumn<QStringList>("params"); // as the upload passes them, in order
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("kept"); // "COLUMN = value" of a column the procedure leaves alone
        auto list = [](const char *s) { return QString::fromLatin1(s).split(u' ', Qt::SkipEmptyParts); };
        // The association is called AssocStr here and fills the ASSOCIATION column; the test's
        // column lambda makes that translation for both the condition and the comparison.
        QTest::newRow("UPDATE_EVENT_1")
            << "UPDATE_EVENT_1"
            << list("ProducerID AssocStr Event isProduct Web ECategory EType Schedule EName Memo Website Arena "
                    "Address City State District CDate CTime BDate BTime EDate ETime ETimeZone Teams Timed "
                    "Judged Brackets PoolPlay Classes TakeRegs Draws Drags Standings Scoring OmitHiLo AvgScores "
                    "ShowScoring TimeMgr RunMgr ScoreMgr FacilityID Facility")
            << "wEvents" << list("ProducerID AssocStr Event") << "NOTES = 'kept'";
        // Disclaimer belongs to a text blob column, so this row carries the long text of Sample
        // through a procedure call.
        QTest::newRow("UPDATE_EVENT_DEMOGRAPHICS")
            << "UPDATE_EVENT_DEMOGRAPHICS"
            << list("ProducerID Association Event PostNotice Notice PostDisclaimer PDF Banner_URL Comments Disclaimer")
            << "wEvents" << list("ProducerID Association Event") << "NOTES = 'kept'";
        QTest::newRow("UPDATE_EVENT_TOURNAMENT_INFO")
            << "UPDATE_EVENT_TOURNAMENT_INFO"
            << list("ProducerID Association Event HorsesOn Tournament THeader TMulti TPID TEvent Players AllowJoin "
                    "TestMode Coupon CouponVal CADate Approved Eligibility Dress Rules MemberDues Contact")
            << "wEvents" << list("ProducerID Association Event") << "NOTES = 'kept'";
        QTest::newRow("UPDATE_EVENT_DUNMERAL")
            << "UPDATE_EVENT_DUNMERAL"
            << list("ProducerID Association Event Dunmeral PayLive PayDaily PayAll PayGames PayDown PaySeries "
                    "Remarket PayRate ShowLogo PayAllAmt PayAllPercent PayDailyAmt PayGamesAmt PayDownAmt SeriesAmt "
                    "PayLicenses PayTeam PayTeamAmt TeamLicenses DNmsg PDmsg PAmsg StreamType")
            << "wEvents" << list("ProducerID Association Event") << "NOTES = 'kept'";
        QTest::newRow("UPDATE_EVENT_BROADCAST")
            << "UPDATE_EVENT_BROADCAST"
            << list("ProducerID Association Event Broadcast FieldStream SellAds AllowCC Require_SS HideFees Blend "
                    "BlendCount")
            << "wEvents" << list("ProducerID Association Event") << "NOTES = 'kept'";
        // PAYRATE isn't in the spec of wShared above; this row is what requires the column, since
        // the test reports a parameter without a column of its name.
        QTest::newRow("CREATE_OR_UPDATE_WSHARED")
            << "CREATE_OR_UPDATE_WSHARED" << list("CustID ProducerID Event Status PayRate") << "wShared"
            << list("CustID ProducerID Event") << "SELLERASSOC = 'kept'";
        // The association is passed but isn't among the keys, so its value changes between the
        // calls. The second call must still find the row by producer, event and class, and store
        // the new association in it. Carry and CARRYS are different columns: the first is a
        // parameter, the second must be left alone.
        QTest::newRow("INSERT_INTO_WCLASSES")
            << "INSERT_INTO_WCLASSES"
            << list("ProducerID Association Event EClass Race Carry Ex EOrder Comments EType Seg Schedule Pick "
                    "UseFee Fee ELimit Stake")
            << "wClasses" << list("ProducerID Event EClass") << "CARRYS = 'kept'";
        // PayPercent fills the PERCENT column. FEE can serve as the untouched column because this
        // procedure takes no fee; the next one does, and so watches HCAPTION instead.
        QTest::newRow("INSERT_INTO_WCLASSESDET")
            << "INSERT_INTO_WCLASSESDET"
            << list("ProducerID Association Event EClass Round ClassRnd RndName RName FName Video Archive ELimit "
                    "NoPay PayPercent Added EFormat EType RDraw Ship Weight HCaption HScore VCaption VScore")
            << "wClassesDet" << list("ProducerID Event EClass Round") << "FEE = 99";
        QTest::newRow("UPDATE_WCLASSESDET_ROUND")
            << "UPDATE_WCLASSESDET_ROUND" << list("ProducerID Association Event EClass Round RDate RTime Fee")
            << "wClassesDet" << list("ProducerID Event EClass Round") << "HCAPTION = 'kept'";
        // The description is part of the key here, so two items of one event are told apart by
        // their text. No column is watched for being left alone.
        QTest::newRow("INSERT_WITEMS")
            << "INSERT_WITEMS" << list("ProducerID Association Event Description Rep Fee") << "wItems"
            << list("ProducerID Event Description") << "";
        QTest::newRow("INSERT_INTO_WFORMATS")
            << "INSERT_INTO_WFORMATS"
            << list("ProducerID Association EFormat D1 D1T D2 D2T D3 D3T D4 D4T D5 D5T D6 D6T") << "wFormats"
            << list("ProducerID Association EFormat") << "";
    }

    // Each procedure called as EXECUTE PROCEDURE with its parameters in the
    // upload's order creates its row; called again with the same keys it
    // updates that row (every named column, nothing else) instead of adding
    // a second one.
    void testProcedureCreatesThenUpdates()
    {
        QFETCH(QString, proc);
        QFETCH(QStringList, params);
        QFETCH(QString, table);
        QFETCH(QStringList, keys);
        QFETCH(QString, kept);

        const QList<TProcParam> inputs = ProcedureInputs(Db, proc);
        QStringList declared;
        for (const TProcParam &p : inputs)
            declared << p.Name;
        QStringList wanted;
        for (const QString &p : params)
            wanted << p.toUpper();
        // Besides checking the interface, this protects the rest of the test: the loops below use
        // one index for both params and inputs, which is valid only when the lists have equal
        // length and order.
        QCOMPARE(declared, wanted);

        // The column each parameter fills.
        auto column = [](const QString &param) {
            // Most parameters bear the name of their column in another case, so upper-casing is
            // enough; the two exceptions are translated below. The result matches the catalogue's
            // spelling, as the look-up in meta.Columns needs.
            const QString p = param.toUpper();
            if (p == QLatin1String("ASSOCSTR"))
                return QStringLiteral("ASSOCIATION");
            if (p == QLatin1String("PAYPERCENT"))
                return QStringLiteral("PERCENT");
            return p;
        };
        // Runs the procedure once. Key parameters get the same value whatever the variant, so both
        // calls aim at one row; the others get a sample that differs between variant 1 and 2.
        auto call = [&](int variant) {
            QStringList marks;
            for (const QString &p : params)
                marks << u':' + p;
            QSqlQuery q(Db);
            const QString sql = QStringLiteral("EXECUTE PROCEDURE %1 %2").arg(proc, marks.join(QStringLiteral(", ")));
            QVERIFY2(q.prepare(sql), qPrintable(q.lastError().text()));
            for (int i = 0; i < inputs.size(); ++i) {
                const QString &p = params[i];
                // The key list decides, not KeyValue: Association has a fixed value there, yet for
                // INSERT_INTO_WCLASSES it is ordinary data and has to change.
                const QVariant key = keys.contains(p) ? KeyValue(p) : QVariant();
                q.bindValue(u':' + p, key.isValid() ? key : Sample(inputs[i].Type, p, i, variant));
            }
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        };
        QStringList where;
        QVariantHash keyValues;
        // For UPDATE_EVENT_1 this builds "PRODUCERID = :ProducerID AND ASSOCIATION = :AssocStr AND
        // EVENT = :Event". The column name is translated while the placeholder keeps the
        // parameter's name, under which the value is stored too.
        for (const QString &k : keys) {
            where << QStringLiteral("%1 = :%2").arg(column(k), k);
            keyValues.insert(k, KeyValue(k));
        }
        const QString match = where.join(QStringLiteral(" AND "));

        call(1);
        // A failed check inside the lambda returns only from the lambda. Without this test the
        // function would go on and report follow-up failures that hide the first one.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(Count(Db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, match), keyValues), 1);
        // Writes a value straight into the new row, past the procedure, so the end of the test can
        // tell an update from a row rebuilt from the parameters. The block ends the query's life
        // before the second call.
        if (!kept.isEmpty()) {
            QSqlQuery q(Db);
            q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, kept, match));
            for (auto it = keyValues.begin(); it != keyValues.end(); ++it)
                q.bindValue(u':' + it.key(), it.value());
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
        call(2);
        if (QTest::currentTestFailed())
            return;
        // Counted without the key condition: the table was empty at the start, so a second row is
        // noticed even if the procedure stored it under other keys.
        QCOMPARE(Count(Db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 1);

        QSqlQuery q(Db);
        q.prepare(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(table, match));
        for (auto it = keyValues.begin(); it != keyValues.end(); ++it)
            q.bindValue(u':' + it.key(), it.value());
        QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
        // Read for the kinds of the columns. A parameter may be declared with another type than
        // the column it fills, and the comparison must follow the column.
        const TMeta meta = ReadMeta(Db, table);
        QStringList wrong;
        for (int i = 0; i < inputs.size(); ++i) {
            const QString &p = params[i];
            const QString col = column(p);
            if (!meta.Columns.contains(col)) {
                wrong << QStringLiteral("%1 has no column for %2").arg(table, p);
                continue;
            }
            // Must choose values exactly as the call lambda does, with variant 2, because the
            // second call has to have replaced every sample of the first. A change to one of the
            // two places needs the same change in the other.
            const QVariant want = keys.contains(p) ? KeyValue(p) : Sample(inputs[i].Type, p, i, 2);
            if (!SameValue(q.value(col), want, meta.Columns[col].Kind))
                wrong << QStringLiteral("%1 = %2, want %3").arg(col, q.value(col).toString().left(40),
                                                              want.toString().left(40));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
        // The mark written between the calls must still be there, in the row with the same keys.
        if (!kept.isEmpty())
            QCOMPARE(Count(Db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 AND %3").arg(table, match, kept), keyValues),
                     1);
    }

    // The classes of an upload: the procedure creates the row that the
    // upload's own Carrys update then finds.
    void testClassCarrysUpdateFindsTheProcedureRow()
    {
        QSqlQuery q(Db);
        QVERIFY(q.prepare(QStringLiteral(
            "EXECUTE PROCEDURE INSERT_INTO_WCLASSES :ProducerID, :Association, :Event, :EClass, :Race, :Carry, :Ex, "
            ":EOrder, :Comments, :EType, :Seg, :Schedule, :Pick, :UseFee, :Fee, :ELimit, :Stake")));
        // Values are bound by position, so their order must follow the 17 placeholders above: the
        // 14th is UseFee = true and the 15th Fee = 25.5, the two read back at the end.
        const QVariantList values{7,     QStringLiteral("Rim Country"), 3, QStringLiteral("Open 1D"), true, false, false, 1,
                                  QString(), QStringLiteral("Timed"), QString(), false, false, true, 25.5, 0, QString()};
        for (const QVariant &v : values)
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QVERIFY(q.prepare(QStringLiteral(
            "UPDATE wClasses SET Carrys = :Carrys WHERE ProducerID = :ProducerID AND Event = :Event AND EClass = :EClass")));
        q.bindValue(QStringLiteral(":Carrys"), QStringLiteral("Open 2D"));
        q.bindValue(QStringLiteral(":ProducerID"), 7);
        q.bindValue(QStringLiteral(":Event"), 3);
        q.bindValue(QStringLiteral(":EClass"), QStringLiteral("Open 1D"));
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        // An UPDATE that matches nothing still succeeds, so exec alone proves little. One affected
        // row shows that the procedure stored producer, event and class in the form this condition
        // looks for.
        QCOMPARE(q.numRowsAffected(), 1);
        QVERIFY(q.exec(QStringLiteral("SELECT Fee, UseFee, REC FROM wClasses")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDouble(), 25.5);
        QCOMPARE(q.value(1).toBool(), true);
        // The procedure is given no record number, so the 1 is the server's first generated key
        // after the reset.
        QCOMPARE(q.value(2).toInt(), 1);
    }
};

// Supplies main and the application object Qt's SQL drivers need. The moc file has to be included
// after the class, because a Q_OBJECT class declared in a .cpp file gets its meta-object code that
// way; without it the program doesn't link.
QTEST_MAIN(TestOnlineService)
#include "test_onlineservice.moc"
