-- The row that the About window shows: the database's major version and when
-- this database was built.
INSERT INTO Version (DBNAME, MAJOR, LASTUPDDT) VALUES ('Brennick', '9', CURRENT_TIMESTAMP(0));
COMMIT;
