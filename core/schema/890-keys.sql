-- One sequence per numbered key column, named <TABLE>_<COLUMN>. Record
-- numbers come from them, kept at or above the table's highest key, so two
-- workstations inserting at once never take the same number.
COMMIT;
SET TERM ^ ;
EXECUTE BLOCK AS
    DECLARE NAME VARCHAR(63);
BEGIN
    FOR SELECT TRIM(RF.RDB$RELATION_NAME) || '_' || TRIM(RF.RDB$FIELD_NAME)
        FROM RDB$RELATION_FIELDS RF
        JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME
        WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0
          AND (RF.RDB$FIELD_NAME = 'REC'
               OR TRIM(RF.RDB$RELATION_NAME) || '.' || TRIM(RF.RDB$FIELD_NAME) IN
                  ('ALLNAMES.RIDERID', 'EVENTS.EVENT', 'TEAMS.TEAMID', 'VENDORS.VENDID',
                   'RULES.RULE', 'SECTIONS.SECTION', 'ORDERS.PO', 'BKUSERS.USERID',
                   'TOPICS.TOPIC'))
        INTO :NAME
    DO
        IF (NOT EXISTS (SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :NAME)) THEN
            EXECUTE STATEMENT 'CREATE SEQUENCE ' || NAME;
END^
SET TERM ; ^
COMMIT;
