#pragma once

// The parameter map generator: numeric ids for panel items that stay the same for the same
// item. An item is identified by the key of its parameter map, the number of ids it needs, its
// item type, a caller-chosen qualifier and the text form of its tag path. Asking again for the
// same item gives the id of the first time; a new item gets the next free ids of a module-wide
// counter. Maps live in memory only (the import from and export to generated sources do
// nothing), so ids are counted from 0 each time the module is loaded.
//
// Maps and records are never removed while the module is loaded. Used on the host's
// user-interface thread only: the module-wide table and counter take no lock.

#include "base/Container.h"
#include "base/HashContainer.h"
#include "base/SMaster.h"
#include "cell/EnumICell.h"
#include "cell/TagPath.h"

// One numbered item.
class ParamMapItemRecord {
public:
    SMaster<ParamMapItemRecord> m_sm;
    // The first id of the item.
    int m_id;
    // How many consecutive ids the item owns.
    int m_id_count;
    ec_ParamMapItemType m_type;
    int m_qualifier;
    // Never matched again once set.
    bool m_obsolete;
    double m_data_version;
    TagPath m_path;
    // Set when the record is made or found again.
    bool m_used;

    ParamMapItemRecord(int id, int idCount, ec_ParamMapItemType const& type, int qualifier,
                       bool obsolete, TagPath const& path, bool used, double dataVersion);
    ParamMapItemRecord(ParamMapItemRecord const&) = delete;
    ParamMapItemRecord& operator=(ParamMapItemRecord const&) = delete;

    // ---- Virtual operations, in slot order -----------------------------------------------------
    virtual bool IsThisSM() const { return true; }
    virtual SMaster<ParamMapItemRecord> const* ThisSMC() const { return &m_sm; }
    virtual SSlave<ParamMapItemRecord> const* ThisSLC() const { return &m_sm; }
    virtual SMaster<ParamMapItemRecord>* ThisSM() { return &m_sm; }
    virtual SSlave<ParamMapItemRecord>* ThisSL() { return &m_sm; }
    virtual ~ParamMapItemRecord();
};

// One parameter map: its records in the order they were made.
class ParamMapGenerator {
public:
    using MapTable =
        HashContainer<HashKeySimple<unsigned long long, unsigned long long>, ParamMapGenerator, 75>;

    // The data version of every record made here.
    static constexpr double c_data_version = 2023.0;
    // Slots of the table of maps when it is made, and the growth step of a record list.
    static constexpr int c_table_slots = 64;
    static constexpr int c_grow = 64;

    // The highest first-free id handed out so far (largest id + count).
    static int s_max_id;

    SMaster<ParamMapGenerator> m_sm;
    unsigned long long m_key = 0;
    Container<ParamMapItemRecord> m_records;

    ParamMapGenerator() : m_sm(this) {}
    ParamMapGenerator(ParamMapGenerator const&) = delete;
    ParamMapGenerator& operator=(ParamMapGenerator const&) = delete;

    // ---- Virtual operations, in slot order -----------------------------------------------------
    virtual bool IsThisSM() const { return true; }
    virtual SMaster<ParamMapGenerator> const* ThisSMC() const { return &m_sm; }
    virtual SSlave<ParamMapGenerator> const* ThisSLC() const { return &m_sm; }
    virtual SMaster<ParamMapGenerator>* ThisSM() { return &m_sm; }
    virtual SSlave<ParamMapGenerator>* ThisSL() { return &m_sm; }
    virtual ~ParamMapGenerator();

    // The first id of the item, reusing its record when there is one. A count below 1, or one
    // that would carry the counter past the largest int, gives -1 and hands out nothing.
    static int ObtainId(unsigned long long mapKey, int idCount, ec_ParamMapItemType const& type,
                        int qualifier, TagPath const& path);
    // The record of the item that is not obsolete, or null.
    static SSlave<ParamMapItemRecord> FindParameterMapItem(unsigned long long mapKey, int idCount,
                                                           ec_ParamMapItemType const& type,
                                                           int qualifier, TagPath const& path);
    static SSlave<ParamMapGenerator> FindParameterMap(unsigned long long mapKey);
    // Hands record (owned from now on) to the map of the key, making the map when it does not
    // exist; grow is the step by which the record list grows.
    static void Move(unsigned long long mapKey, ParamMapItemRecord* record, int grow);

    static MapTable& ParamMapGeneratorsDefer();
    static int& IdGeneratorDefer();

    // Maps are not read from or written to generated sources here; both answer true.
    static bool ImportFromCpp() { return true; }
    static bool ExportToHAndCpp() { return true; }

    // Marks every record whose used flag is clear as obsolete; the number of records.
    int MarkAllUnusedAsObsolete();
};

ParamMapGenerator::MapTable& GlobalParameterMapsM();
int& GlobalIdGeneratorM();
