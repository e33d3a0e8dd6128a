/*
 * Creates the server tables one statement at a time, building each from a shared run of key
 * columns followed by the table's own. The tables have no primary or foreign keys, so a test may
 * fill them in any order and must itself keep rows unique and matched. The statements are plain
 * "create table", so a second call on the same database fails on the first table. Names are
 * unquoted, which PostgreSQL folds to lower case.
 */
#pragma once

#include "platform/db/PgConnection.h"

/**
 * The tables of the forest-plan server database as the program reads and writes them, created in a test's own
 * database. Every table carries the unit's code and variant; the parts of a unit carry the keys of their level.
 */
inline void CreateServerTables(platform::db::PgConnection& db)
{
    const char* unit = "LHC_KOD integer not null, LHC_KOD_ID integer not null";
    /* Repeats the two unit columns before the compartment, sub-compartment and stand keys, so a
       change to the unit's key must be made in both texts. */
    const char* stand = "LHC_KOD integer not null, LHC_KOD_ID integer not null, ODD integer not null, "
                        "ODD_ID integer not null, DIL varchar(5) not null, POR varchar(5) not null";
    const std::string s = stand;
    db.Execute(std::string("create table LHC (") + unit +
               ", LHC_NAZ varchar(60), LHP_OD varchar(10), LHP_DO varchar(10), ETAT_TO integer, ETAT_TC integer)");
    /* numeric(12,4) rounds to four decimals, so 1.23456 is stored as 1.2346. */
    db.Execute(std::string("create table MAJETEK (") + unit + ", MAJ_KOD varchar(10), MAJ_NAZ varchar(60), PLOCHA numeric(12,4), DAT_ZMENY date)");
    db.Execute("create table POROST (" + s +
               ", MAJ_KOD varchar(10), LES_OBL varchar(5), PAS_OHR varchar(5), OLH varchar(10), OR_UR1_KOD integer, "
               "OR_UR2_KOD integer, OR_UR3_KOD integer, HIST_ROZD varchar(20), POR_TEXT varchar(250), HIST_LHC "
               "varchar(10), HIST_LHPOD varchar(10), KATEG_ST varchar(5), DRUH_UZIV_ST varchar(5), TER_SK_POR_ST "
               "varchar(5))");
    db.Execute("create table POROST_SKUP (" + s +
               ", PSK varchar(10) not null, KVAL_P varchar(5), LES_URAD varchar(10), SLT varchar(5), TER_TYP "
               "varchar(5), PSK_P0 numeric(12,4), PSK_V numeric(12,4), PSK_P numeric(12,4), LT varchar(5), "
               "PRIB_VZD varchar(5), PSK_TEXT varchar(250))");
    /* With no unique key, one group can have several rows here, each with its own KU_KOD and area. */
    db.Execute("create table PS_V_KU (" + s + ", PSK varchar(10) not null, KU_KOD integer, PLOCHA numeric(12,4))");
    db.Execute("create table ETAZ (" + s +
               ", PSK varchar(10) not null, ETAZ varchar(5) not null, HOSP_TV varchar(5), ETAZ_PS numeric(12,4), "
               "ETAZ_PP numeric(12,4), VEK integer, ZAKM integer, HS integer, OBMYTI integer, OBN_DOBA integer, "
               "PRO_P numeric(12,4), PRO_NAL varchar(5), PRO_POC integer, TV_P numeric(12,4), TV_NAL varchar(5), "
               "TV_POC integer, TO_P numeric(12,4), TO_DUVOD varchar(5), TO_NAL varchar(5), TVYB_P numeric(12,4), "
               "TVYB_NAL varchar(5), ZP_TEZ_ST varchar(5), TER_TYP_ST varchar(5), NALEH_ST varchar(5))");
    /* The key columns grow with the level: PSK, then ETAZ, then DR_ZKR. */
    db.Execute("create table DREVINA (" + s +
               ", PSK varchar(10) not null, ETAZ varchar(5) not null, DR_ZKR varchar(5) not null, DR_PUVOD "
               "varchar(5), IMISE varchar(5), GEN_KLAS varchar(5), VYB_STR varchar(5), ZAST integer, VYSKA integer, "
               "TLOUSTKA integer, BON_R integer, BON_A integer, DR_ZAS_HA integer, DR_ZAS_CEL integer, DR_KVAL "
               "varchar(5), DR_TV integer, DR_TO integer, OBJ_SOUSI integer)");
    db.Execute("create table DREV_ZALES (" + s +
               ", PSK varchar(10) not null, ETAZ varchar(5) not null, ZAL_DR varchar(5) not null, ZAL_DRUH "
               "varchar(5), ZAL_DR_P integer, ZAL_P numeric(12,4))");
    /* POSKOZ_D joins the species in the required columns, so one species can have a row for each
       of its kinds of damage. */
    db.Execute("create table SKODY (" + s +
               ", PSK varchar(10) not null, ETAZ varchar(5) not null, DR_ZKR varchar(5) not null, POSKOZ_D "
               "varchar(5) not null, POSKOZ_R varchar(5), POSKOZ_ST varchar(5))");
    /* Belongs to the stand directly and so has no PSK. PostgreSQL refuses a text longer than its
       varchar limit instead of cutting it, so BZL must fit in five characters. */
    db.Execute("create table BEZLESI (" + s +
               ", BZL varchar(5) not null, BZL_ID integer, KVAL_P varchar(5), KU_KOD integer, BZL_P0 "
               "numeric(12,4), BZL_V numeric(12,4), BZL_P numeric(12,4), BZL_DRUH varchar(5), BZL_VYUZ varchar(5))");
    db.Execute("create table JINE_POZ (" + s +
               ", JP varchar(5) not null, JP_ID integer, KU_KOD integer, KVAL_P varchar(5), DRUH_POZ varchar(5), "
               "LES_URAD varchar(10), JP_P0 numeric(12,4), JP_V numeric(12,4), JP_P numeric(12,4), JP_DRUH "
               "varchar(5), JP_VYUZ varchar(5))");
    /* Only the stand's columns are required here; the category may be null. */
    db.Execute("create table PREKRYV (" + s + ", KATEGORIE varchar(5))");
    db.Execute("create table PARC_PL_JP (" + s + ", PARCELA varchar(20))");
}
