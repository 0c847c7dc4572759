-- Starter application profiles, so a fresh install can create its first
-- event at once. Plain rows: the profiles editor changes or deletes them
-- and a download of profiles from the online service replaces them.
-- APP and ETYPE both hold the type, whichever one a reader keys by.
-- Each profile switches on what its kind of event uses: the timed events
-- draw and place their runs, the barrel pattern events break for drags.

INSERT INTO Apps (REC, USERNAME, ECATEGORY, APP, ETYPE, PLAYERS, NAMESON, NAMESCAPTION, HORSESON, HORSESCAPTION,
                  CONTESTANTS, LEDGER, MEMBERS, POINTS, TAKEREGS, CLASSES, RUNLISTS, CHARGES, PAYOUTS, TIMED,
                  DRAWS, DRAGS, STANDINGS)
VALUES (1, 'STARTER', 'Barrel Racing', 'Barrel Race', 'Barrel Race', 'RiderHorse', TRUE, 'RIDER', TRUE, 'HORSE',
        TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE);
INSERT INTO Apps (REC, USERNAME, ECATEGORY, APP, ETYPE, PLAYERS, NAMESON, NAMESCAPTION, HORSESON, HORSESCAPTION,
                  CONTESTANTS, LEDGER, MEMBERS, POINTS, TAKEREGS, CLASSES, RUNLISTS, CHARGES, PAYOUTS, TIMED,
                  DRAWS, DRAGS, STANDINGS)
VALUES (2, 'STARTER', 'Barrel Racing', 'Poles', 'Poles', 'RiderHorse', TRUE, 'RIDER', TRUE, 'HORSE',
        TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE);
INSERT INTO Apps (REC, USERNAME, ECATEGORY, APP, ETYPE, PLAYERS, NAMESON, NAMESCAPTION, HORSESON, HORSESCAPTION,
                  CONTESTANTS, LEDGER, TEAMS, TAKEREGS, CLASSES, RUNLISTS, CHARGES, PAYOUTS, TIMED,
                  DRAWS, DRAGS, STANDINGS)
VALUES (3, 'STARTER', 'Roping', 'Team Roping', 'Team Roping', 'HeaderHealer', TRUE, 'ROPER', TRUE, 'HORSE',
        TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, FALSE, TRUE);
INSERT INTO Apps (REC, USERNAME, ECATEGORY, APP, ETYPE, PLAYERS, NAMESON, NAMESCAPTION, HORSESON, HORSESCAPTION,
                  CONTESTANTS, LEDGER, TAKEREGS, CLASSES, RUNLISTS, CHARGES, PAYOUTS, TIMED,
                  DRAWS, DRAGS, STANDINGS)
VALUES (4, 'STARTER', 'Roping', 'Breakaway Roping', 'Breakaway Roping', 'RiderHorse', TRUE, 'ROPER', TRUE, 'HORSE',
        TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, FALSE, TRUE);
INSERT INTO Apps (REC, USERNAME, ECATEGORY, APP, ETYPE, PLAYERS, NAMESON, NAMESCAPTION, HORSESON, HORSESCAPTION,
                  CONTESTANTS, LEDGER, TEAMS, TAKEREGS, CLASSES, RUNLISTS, CHARGES, PAYOUTS, TIMED,
                  DRAWS, DRAGS, STANDINGS)
VALUES (5, 'STARTER', 'Cattle Events', 'Team Penning', 'Team Penning', 'Teams', TRUE, 'RIDER', TRUE, 'HORSE',
        TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, FALSE, TRUE);
INSERT INTO Apps (REC, USERNAME, ECATEGORY, APP, ETYPE, PLAYERS, NAMESON, NAMESCAPTION, HORSESON, HORSESCAPTION,
                  CONTESTANTS, LEDGER, TEAMS, TAKEREGS, CLASSES, RUNLISTS, CHARGES, PAYOUTS, TIMED,
                  DRAWS, DRAGS, STANDINGS)
VALUES (6, 'STARTER', 'Cattle Events', 'Ranch Sorting', 'Ranch Sorting', 'Teams', TRUE, 'RIDER', TRUE, 'HORSE',
        TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, FALSE, TRUE);
INSERT INTO Apps (REC, USERNAME, ECATEGORY, APP, ETYPE, PLAYERS, NAMESON, NAMESCAPTION,
                  CONTESTANTS, LEDGER, TEAMS, TAKEREGS, CLASSES, CHARGES, BRACKETS, POOLPLAY, RANKINGS, SCORING,
                  PAYOUTS)
VALUES (7, 'STARTER', 'Team Sports', 'Tournament', 'Tournament', 'Teams', TRUE, 'PLAYER',
        TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE);

-- Class templates: a race class with its goes; 4D and 3D are the formats
-- of the divisions.
INSERT INTO AppClasses (REC, USERNAME, ECATEGORY, APP, EORDER, ECLASS, ETYPE, SEG, RACE, RIDERS, POINTS, CARRYS)
VALUES (1, 'STARTER', 'Barrel Racing', 'Barrel Race', 1, 'Open 4D', 'Timed', 'Race', TRUE, 1, 0, 'Default');
INSERT INTO AppClasses (REC, USERNAME, ECATEGORY, APP, EORDER, ECLASS, ETYPE, SEG, RACE, RIDERS, POINTS, CARRYS)
VALUES (2, 'STARTER', 'Barrel Racing', 'Barrel Race', 2, 'Youth 3D', 'Timed', 'Race', TRUE, 1, 0, 'Default');
INSERT INTO AppClasses (REC, USERNAME, ECATEGORY, APP, EORDER, ECLASS, ETYPE, SEG, RACE, RIDERS, POINTS, CARRYS)
VALUES (3, 'STARTER', 'Barrel Racing', 'Poles', 1, 'Open Poles', 'Timed', 'Race', TRUE, 1, 0, 'Default');
INSERT INTO AppClasses (REC, USERNAME, ECATEGORY, APP, EORDER, ECLASS, ETYPE, SEG, RACE, RIDERS, POINTS, CARRYS)
VALUES (4, 'STARTER', 'Roping', 'Team Roping', 1, 'Open Roping', 'Timed', 'Race', TRUE, 2, 0, 'Penalty');
INSERT INTO AppClasses (REC, USERNAME, ECATEGORY, APP, EORDER, ECLASS, ETYPE, SEG, RACE, RIDERS, POINTS, CARRYS)
VALUES (5, 'STARTER', 'Roping', 'Breakaway Roping', 1, 'Open Breakaway', 'Timed', 'Race', TRUE, 1, 0, 'Default');
INSERT INTO AppClasses (REC, USERNAME, ECATEGORY, APP, EORDER, ECLASS, ETYPE, SEG, RACE, RIDERS, POINTS, CARRYS)
VALUES (6, 'STARTER', 'Cattle Events', 'Team Penning', 1, 'Open Penning', 'Timed', 'Race', TRUE, 3, 0, 'NoTime');
INSERT INTO AppClasses (REC, USERNAME, ECATEGORY, APP, EORDER, ECLASS, ETYPE, SEG, RACE, RIDERS, POINTS, CARRYS)
VALUES (7, 'STARTER', 'Cattle Events', 'Ranch Sorting', 1, 'Open Sorting', 'Timed', 'Race', TRUE, 2, 0, 'NoTime');
INSERT INTO AppClasses (REC, USERNAME, ECATEGORY, APP, EORDER, ECLASS, ETYPE, SEG, RACE, RIDERS, POINTS, CARRYS)
VALUES (8, 'STARTER', 'Team Sports', 'Tournament', 1, 'Division A', 'Brackets', 'Game', TRUE, 1, 0, 'Default');

INSERT INTO AppClassesDet (REC, USERNAME, ECATEGORY, APP, ECLASS, ROUND_NUM, RNAME, RIDERS, ADDRULE, EFORMAT, ETYPE, DSPLIT)
VALUES (1, 'STARTER', 'Barrel Racing', 'Barrel Race', 'Open 4D', 1, 'Go 1', 1, 'By %', '4D', 'Long', 15);
INSERT INTO AppClassesDet (REC, USERNAME, ECATEGORY, APP, ECLASS, ROUND_NUM, RNAME, RIDERS, ADDRULE, EFORMAT, ETYPE, DSPLIT)
VALUES (2, 'STARTER', 'Barrel Racing', 'Barrel Race', 'Youth 3D', 1, 'Go 1', 1, 'By %', '3D', 'Long', 15);
INSERT INTO AppClassesDet (REC, USERNAME, ECATEGORY, APP, ECLASS, ROUND_NUM, RNAME, RIDERS, ADDRULE, EFORMAT, ETYPE, DSPLIT)
VALUES (3, 'STARTER', 'Barrel Racing', 'Poles', 'Open Poles', 1, 'Go 1', 1, 'By %', '3D', 'Long', 15);
INSERT INTO AppClassesDet (REC, USERNAME, ECATEGORY, APP, ECLASS, ROUND_NUM, RNAME, RIDERS, ADDRULE, EFORMAT, ETYPE, DSPLIT)
VALUES (4, 'STARTER', 'Roping', 'Team Roping', 'Open Roping', 1, 'Go 1', 2, 'By %', '1D', 'Long', 15);
INSERT INTO AppClassesDet (REC, USERNAME, ECATEGORY, APP, ECLASS, ROUND_NUM, RNAME, RIDERS, ADDRULE, EFORMAT, ETYPE, DSPLIT)
VALUES (5, 'STARTER', 'Roping', 'Team Roping', 'Open Roping', 2, 'Go 2', 2, 'By %', '1D', 'Long', 15);
INSERT INTO AppClassesDet (REC, USERNAME, ECATEGORY, APP, ECLASS, ROUND_NUM, RNAME, RIDERS, ADDRULE, EFORMAT, ETYPE, DSPLIT)
VALUES (6, 'STARTER', 'Roping', 'Team Roping', 'Open Roping', 3, 'Average', 2, 'By %', '1D', 'Avg', 15);
INSERT INTO AppClassesDet (REC, USERNAME, ECATEGORY, APP, ECLASS, ROUND_NUM, RNAME, RIDERS, ADDRULE, EFORMAT, ETYPE, DSPLIT)
VALUES (7, 'STARTER', 'Roping', 'Breakaway Roping', 'Open Breakaway', 1, 'Go 1', 1, 'By %', '1D', 'Long', 15);
INSERT INTO AppClassesDet (REC, USERNAME, ECATEGORY, APP, ECLASS, ROUND_NUM, RNAME, RIDERS, ADDRULE, EFORMAT, ETYPE, DSPLIT)
VALUES (8, 'STARTER', 'Cattle Events', 'Team Penning', 'Open Penning', 1, 'Go 1', 3, 'By %', '1D', 'Long', 15);
INSERT INTO AppClassesDet (REC, USERNAME, ECATEGORY, APP, ECLASS, ROUND_NUM, RNAME, RIDERS, ADDRULE, EFORMAT, ETYPE, DSPLIT)
VALUES (9, 'STARTER', 'Cattle Events', 'Ranch Sorting', 'Open Sorting', 1, 'Go 1', 2, 'By %', '1D', 'Long', 15);
INSERT INTO AppClassesDet (REC, USERNAME, ECATEGORY, APP, ECLASS, ROUND_NUM, RNAME, RIDERS, ADDRULE, EFORMAT, ETYPE, DSPLIT)
VALUES (10, 'STARTER', 'Team Sports', 'Tournament', 'Division A', 1, 'Pool Play', 1, 'Evenly', '1D', 'Brackets', 15);
COMMIT;
