/*
 * Hands out panel item ids from one table of maps and one counter, both function-local statics
 * that last as long as the module. ObtainId first searches for a live record and only on a miss
 * takes ids from the counter and passes a new record to Move, which files it under the map's key.
 * Marking a record obsolete hides it from the search, so the next request for that item draws new
 * ids.
 */
#include "scene/ParamMap.h"

#include <climits>
#include <cstring>

int ParamMapGenerator::s_max_id = 0;

ParamMapItemRecord::ParamMapItemRecord(int id, int idCount, ec_ParamMapItemType const& type,
                                       int qualifier, bool obsolete, TagPath const& path, bool used,
                                       double dataVersion)
    : m_sm(this), m_id(id), m_id_count(idCount), m_type(type), m_qualifier(qualifier),
      m_obsolete(obsolete), m_data_version(dataVersion), m_path(path), m_used(used) {}

ParamMapItemRecord::~ParamMapItemRecord() {
    // References read null while the record's parts go.
    m_sm.ClearObj();
}

ParamMapGenerator::~ParamMapGenerator() {
    m_sm.ClearObj();
}

// Built on the first call, so code that runs during static initialisation can use it whatever the
// order of the source files.
ParamMapGenerator::MapTable& ParamMapGenerator::ParamMapGeneratorsDefer() {
    static MapTable s_maps(c_table_slots);
    return s_maps;
}

// Returns the counter itself, not a copy: writing through the reference changes which ids come
// next.
int& ParamMapGenerator::IdGeneratorDefer() {
    static int s_next_id = 0;
    return s_next_id;
}

ParamMapGenerator::MapTable& GlobalParameterMapsM() {
    return ParamMapGenerator::ParamMapGeneratorsDefer();
}

int& GlobalIdGeneratorM() {
    return ParamMapGenerator::IdGeneratorDefer();
}

// A lookup never makes a map; an unknown key gives an empty reference.
SSlave<ParamMapGenerator> ParamMapGenerator::FindParameterMap(unsigned long long mapKey) {
    ParamMapGenerator* const map = ParamMapGeneratorsDefer().Find(
        HashKeySimple<unsigned long long, unsigned long long>{mapKey});
    return map != nullptr ? SSlave<ParamMapGenerator>(*map) : SSlave<ParamMapGenerator>();
}

SSlave<ParamMapItemRecord> ParamMapGenerator::FindParameterMapItem(unsigned long long mapKey,
                                                                   int idCount,
                                                                   ec_ParamMapItemType const& type,
                                                                   int qualifier,
                                                                   TagPath const& path) {
    SSlave<ParamMapGenerator> const found = FindParameterMap(mapKey);
    ParamMapGenerator* const map = found.GetObj();
    if (map == nullptr) return SSlave<ParamMapItemRecord>();
    for (int i = 0; i < map->m_records.m_count; ++i) {
        ParamMapItemRecord* const record = map->m_records[i];
        // Obsolete records stay in the list and are only stepped over, so their ids are not handed
        // out again.
        if (record == nullptr || record->m_obsolete) continue;
        if (record->m_id_count != idCount || record->m_type.Int() != type.Int() ||
            record->m_qualifier != qualifier)
            continue;
        // Paths are compared by their exact text, after the cheaper integer tests.
        if (std::strcmp(record->m_path.m_text.Str(), path.m_text.Str()) == 0)
            return SSlave<ParamMapItemRecord>(*record);
    }
    return SSlave<ParamMapItemRecord>();
}

// Owns record from the call on: it ends up in a map or is deleted.
void ParamMapGenerator::Move(unsigned long long mapKey, ParamMapItemRecord* record, int grow) {
    if (record == nullptr) return;
    MapTable& maps = ParamMapGeneratorsDefer();
    using Key = HashKeySimple<unsigned long long, unsigned long long>;
    ParamMapGenerator* map = maps.Find(Key{mapKey});
    if (map == nullptr) {
        auto* const pair = new MapTable::PairType{Key{mapKey}, {}};
        pair->value.m_key = mapKey;
        if (!maps.Move(pair, c_table_slots)) {
            // The table always has slots; should it refuse, the record must not leak.
            delete pair;
            delete record;
            return;
        }
        map = maps.Find(Key{mapKey});
    }
    Container<ParamMapItemRecord>& records = map->m_records;
    // Adding may move the item array, so the returned pointer must be stored back. A step below 1
    // counts as 1.
    records.m_items = MoveItemToCont(records.m_items, records.m_count, records.m_capacity, record,
                                     grow > 0 ? grow : 1);
}

int ParamMapGenerator::ObtainId(unsigned long long mapKey, int idCount,
                                ec_ParamMapItemType const& type, int qualifier,
                                TagPath const& path) {
    SSlave<ParamMapItemRecord> const found =
        FindParameterMapItem(mapKey, idCount, type, qualifier, path);
    if (ParamMapItemRecord* const record = found.GetObj()) {
        // Keeps the record from being marked by MarkAllUnusedAsObsolete.
        record->m_used = true;
        return record->m_id;
    }
    int& counter = IdGeneratorDefer();
    // Ids are item numbers of a host panel: an item owns at least one, and the counter never
    // wraps into negative numbers or ids handed out before.
    if (idCount < 1 || counter > INT_MAX - idCount) return -1;
    // With the counter at 10 and idCount 3, the item owns 10, 11 and 12, the counter and s_max_id
    // become 13, and the next new item starts at 13.
    int const id = counter;
    counter += idCount;
    Move(mapKey,
         new ParamMapItemRecord(id, idCount, type, qualifier, false, path, true, c_data_version),
         c_grow);
    if (id + idCount > s_max_id) s_max_id = id + idCount;
    return id;
}

// Returns the length of the whole list, not how many records were marked.
int ParamMapGenerator::MarkAllUnusedAsObsolete() {
    for (int i = 0; i < m_records.m_count; ++i) {
        ParamMapItemRecord* const record = m_records[i];
        if (record != nullptr && !record->m_used) record->m_obsolete = true;
    }
    return m_records.m_count;
}
