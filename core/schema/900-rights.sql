-- Rights go to one role, never to PUBLIC: every account of a shared database
-- server would otherwise own the producer's data. The connection user and the
-- mirrored program users hold the role; Firebird 3 applies a role's rights
-- only to a connection that names it (QIBASE: ISC_DPB_SQL_ROLE_NAME=BRENNICK_DB).
-- No program user may bear the role's name: the server refuses such a login.
CREATE ROLE BRENNICK_DB;

-- Every table and sequence of this schema, so a new table cannot be missed.
-- The commit gives the block a snapshot that sees the tables made above.
COMMIT;
SET TERM ^ ;
EXECUTE BLOCK AS
    DECLARE NAME VARCHAR(63);
BEGIN
    FOR SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS
        WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0
        INTO :NAME
    DO
        EXECUTE STATEMENT 'GRANT ALL ON ' || NAME || ' TO ROLE BRENNICK_DB';
    FOR SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS
        WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0
        INTO :NAME
    DO
        EXECUTE STATEMENT 'GRANT USAGE ON SEQUENCE ' || NAME || ' TO ROLE BRENNICK_DB';
END^
SET TERM ; ^
