/*
 * Judges the values that measure_orbit offers after a finished tournament orbit, then acts once
 * the whole orbit is judged. evaluate_finished_orbit resets EvaluationState and passes offer_value
 * as the callback, so every offer reaches judge_offered_value; finish_evaluation then runs. A
 * value that beats the month's world record writes any all-time record at once but only competes
 * for the headline; the headline winner is stored, announced and counted in settle_world_record.
 * Personal bests are written and announced straight away and may ask for a launch retry. All
 * writes in one evaluation share one RecordOrbit, gathered at the first write.
 */
#include "saver/tournament/evaluation.h"

#include "platform/gdi.h"
#include "platform/paths.h"
#include "platform/window.h"
#include "records/champions.h"
#include "records/data_paths.h"
#include "records/news.h"
#include "records/record_area.h"
#include "records/record_history.h"
#include "records/records_config.h"
#include "records/standings.h"
#include "records/standings_history.h"
#include "records/statistics.h"
#include "records/users.h"
#include "saver/boards/boards.h"
#include "saver/sim/last_launch.h"
#include "saver/sim/measures.h"
#include "saver/sim/simulation.h"
#include "saver/tournament/record_hooks.h"
#include "saver/tournament/tournament.h"

#include <cstdarg>
#include <cstdio>

namespace {

// What the judging of one orbit reads and writes.
struct Judging {
    // Built on the stack and passed by address as the void* context of offer_value.
    Tournament& t;
    Boards& b;
    Simulation& sim;
};

// kStoredRatingScale rates the values stored in slots and compared for the headline. kStarScale
// gives the star counts used in news and taunts.
constexpr uint32_t kStoredRatingScale = 1000;
constexpr uint32_t kStarScale = 5;
// The lowest closeness to the world record that asks for any retry. The two constants below mark
// levels 2 and 3 in retry_level_for.
constexpr double kRetryCloseness = 0.2;
constexpr double kLevelTwoCloseness = 0.75;
constexpr double kLevelThreeCloseness = 0.95;
// The base retry spacing; finish_evaluation divides it by the retry level.
constexpr double kRetrySpacing = 0.01;
constexpr double kLonelyRetrySpacing = 0.03;
constexpr size_t kCaptionLimit = 80;
// The loneliness categories, whose retry grid is wider.
constexpr int kLonelyRetryFirst = 10;
constexpr int kLonelyRetryLast = 14;

const std::string& user() { return g_records_config.user_name; }
const std::string& news_path() { return run_paths().news; }

std::string caption(const char* format, ...) {
    // vsnprintf truncates to 79 characters plus the terminator.
    char text[kCaptionLimit];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

bool collect_record(const MetaRecord& record, void* context) {
    // Returning true asks for the next record, so every record of the metafile lands in the vector
    // passed as context.
    static_cast<std::vector<MetaRecord>*>(context)->push_back(record);
    return true;
}

// The orbit's replay data, taken once per evaluation and only when a slot
// is written.
const RecordOrbit& finished_orbit(const Judging& j) {
    EvaluationState& e = j.t.evaluation;
    // Later calls return the cached copy; begin_evaluation clears orbit_gathered.
    if (e.orbit_gathered) return e.orbit;
    const Simulation& sim = j.sim;
    const Comet& c = sim.comet;
    RecordOrbit& o = e.orbit;
    o = RecordOrbit();
    o.launch = current_launch_block(sim);
    o.comet = sim.launch.comet_block;
    o.comet_colour = stored_comet_colour(c);
    o.star_count = static_cast<uint16_t>(sim.constellation.count);
    // The replay measures its progress in pixels against this count.
    o.step_counter = c.pixel_count;
    o.min_x = c.min_x;
    o.min_y = c.min_y;
    o.max_x = c.max_x;
    o.max_y = c.max_y;
    // Without an orbit metafile, the recording stays empty.
    if (sim.launch.hmfOrbit) EnumEnhMetaFile(sim.launch.hmfOrbit, collect_record, &o.recording);
    e.orbit_gathered = true;
    return o;
}

SlotCaptions captions_of(const std::string& line1, const std::string& line2) {
    SlotCaptions c;
    c.line1 = line1;
    c.line2 = line2;
    return c;
}

void announce(const std::string& text) {
    if (!text.empty()) append_announcement(news_path(), text);
}

void load_all_time_columns(const Judging& j) {
    ReadRecordData(path_join(g_records_config.data_directory, kAllTimeRecordFile));
    for (int c = 0; c < kCategoryCount; ++c) {
        const SlotReading slot = ReadSlot(c, false);
        Category& cat = j.t.categories[c];
        // These columns are read at most once per evaluation, on the first value that beats a
        // monthly record.
        cat.alltime_record = category_table_value(c, slot.value);
        // snprintf with "%s" truncates the holder to the field and always terminates it.
        std::snprintf(cat.alltime_holder, sizeof cat.alltime_holder, "%s", slot.holder.c_str());
    }
    j.t.evaluation.all_time_loaded = true;
}

// Only the personal best column: the world records stay as this
// evaluation judged them.
void reload_personal_bests(const Judging& j) {
    ReadRecordData(form_path('P', g_records_config.initials));
    for (int c = 0; c < kCategoryCount; ++c) {
        // Reloading after each write makes later offers of the same orbit compete against the new
        // best.
        j.t.categories[c].personal_best = category_table_value(c, ReadSlot(c, false).value);
    }
}

void note_all_time_personal_best(const Judging& j, int c, uint32_t v, const SlotCaptions& captions) {
    if (check_all_time_personal_best(c, v, finished_orbit(j), captions)) {
        j.b.banner.all_time_personal_best = true;
    }
}

void handle_all_time_record(const Judging& j, int c, uint32_t v) {
    const Category& cat = j.t.categories[c];
    const std::string holder = cat.alltime_holder;
    const uint32_t old = cat.alltime_record;
    announce(all_time_record_news(user(), holder, c, v, old));
    const std::string line1 =
        caption(" ALL TIME WORLD RECORD %s: %lu by %s ", cat.name, static_cast<unsigned long>(v), user().c_str());
    std::string line2;
    // The taunt line appears only when there was a former holder and it was someone else.
    if (!holder.empty() && holder != user()) {
        line2 = caption(" %s, %s (%lu)", random_taunt(), holder.c_str(), static_cast<unsigned long>(old));
    }
    write_all_time_record(c, v, finished_orbit(j), captions_of(line1, line2));
    j.b.banner.all_time_world_record = true;
}

void judge_world_record(const Judging& j, int c, uint32_t v) {
    EvaluationState& e = j.t.evaluation;
    Headline& h = e.headline;
    h.kind = 'W';
    if (!e.all_time_loaded) load_all_time_columns(j);
    // Checked for every value beating the monthly record, before the headline choice, so the
    // all-time record is written even if another value becomes the headline.
    if (value_beats(c, v, j.t.categories[c].alltime_record)) handle_all_time_record(j, c, v);
    const uint32_t rating = record_rating(c, v, kStoredRatingScale);
    const bool own = user() == j.t.categories[c].world_record_holder;
    bool chosen;
    // Values that take a record from another holder or from nobody beat values that improve the
    // user's own record; within each kind, the higher rating wins. Example: own record rated 800,
    // chosen; then another's record rated 300, chosen; then own record rated 900, rejected.
    if (own) {
        // The first world record is always chosen: a headline of kind 'W'
        // must name a category and value to store.
        chosen = !h.chosen || (!h.taken_from_another && rating > h.rating);
    } else {
        chosen = !h.taken_from_another || rating > h.rating;
        if (chosen) h.taken_from_another = true;
    }
    if (!chosen) return;
    h.chosen = true;
    h.rating = rating;
    h.category = static_cast<uint16_t>(c);
    h.value = v;
}

void ask_for_retry(EvaluationState& e, int c, uint32_t v, uint32_t world_record) {
    // retry_level keeps the highest level asked for. retry_lonely follows the last category that
    // asked, which need not be the one with the highest level.
    const int32_t level = retry_level_for(c, v, world_record);
    if (level == 0) return;
    if (level > e.retry_level) e.retry_level = level;
    e.retry_lonely = c >= kLonelyRetryFirst && c <= kLonelyRetryLast;
}

void judge_personal_best(const Judging& j, int c, uint32_t v) {
    const Category& cat = j.t.categories[c];
    const std::string holder = cat.world_record_holder;
    const uint32_t w = cat.world_record;
    const std::string line1 = caption("%s: %lu", cat.name, static_cast<unsigned long>(v));
    const std::string line2 =
        holder.empty() ? std::string() : caption("WR: %lu by %s", static_cast<unsigned long>(w), holder.c_str());
    const SlotCaptions captions = captions_of(line1, line2);
    EvaluationState& e = j.t.evaluation;
    j.b.banner.pending = true;
    // The personal best is written immediately, with no rating.
    write_record_slot('P', c, v, "", 0, finished_orbit(j), captions);
    const int stars = static_cast<int>(record_rating(c, v, kStarScale));
    announce(personal_best_news(user(), holder, c, v, w, stars));
    note_all_time_personal_best(j, c, v, captions);
    reload_personal_bests(j);
    ask_for_retry(e, c, v, w);
    // A personal best never replaces a 'W' headline. Among personal bests, the latest one wins.
    if (e.headline.kind != 'W') {
        e.headline.kind = 'P';
        e.headline.line1 = line1;
        e.headline.line2 = line2;
    }
}

// ---- The headline world record ----

std::string taunt_line(const std::string& holder, uint32_t old, int stars) {
    std::string line = caption(" %s, %s (%lu", random_taunt(), holder.c_str(), static_cast<unsigned long>(old));
    // With 3 stars and old value 1234, this gives " <taunt>, <holder> (1234 ***) ".
    if (stars > 0) line += " " + std::string(static_cast<size_t>(stars), '*');
    line += ") ";
    // Cut to 79 characters, the same limit that caption applies.
    return line.substr(0, kCaptionLimit - 1);
}

void record_count_held(const std::string& name) {
    uint16_t held = 0;
    int position = 0;
    records_held_by_name(g_standings.table, name, &held, &position);
    record_records_held_change(name, held);
}

void store_world_record(const Judging& j, int c, uint32_t v, uint32_t rating, const SlotCaptions& captions) {
    const int stars_count = j.sim.constellation.count;
    count_world_record_statistics(stars_count, false);
    write_record_slot('W', c, v, "", static_cast<uint16_t>(rating), finished_orbit(j), captions);
    // Standings are recomputed after the write, so the champions are the new top two; a name is
    // empty when there are fewer entries.
    compute_standings();
    const std::vector<StandingsEntry>& entries = g_standings.table.entries;
    write_champions(entries.size() > 0 ? entries[0].name : std::string(),
                    entries.size() > 1 ? entries[1].name : std::string());
}

void announce_world_record(int c, uint32_t v, uint32_t old, const std::string& holder, int stars) {
    announce(monthly_record_news(user(), holder, c, v, old, stars));
    // A record taken from nobody changes only the user's count; one taken from another changes
    // both counts. Improving the user's own record changes neither.
    if (holder.empty()) {
        record_count_held(user());
    } else if (holder != user()) {
        record_count_held(user());
        record_count_held(holder);
    }
    announce_place_changes(news_path(), user());
}

// Stores the monthly personal best unless the file already holds a better one.
void keep_monthly_personal_best(const Judging& j, int c, uint32_t v, const SlotCaptions& captions) {
    ReadRecordData(form_path('P', g_records_config.initials));
    const uint32_t stored = category_table_value(c, ReadSlot(c, false).value);
    // value_beats decides, so an equal stored value is not rewritten.
    if (value_beats(c, v, stored)) write_record_slot('P', c, v, "", 0, finished_orbit(j), captions);
}

void settle_world_record(const Judging& j) {
    EvaluationState& e = j.t.evaluation;
    Banner& banner = j.b.banner;
    const int star_count = j.sim.constellation.count;
    Headline& h = e.headline;
    const int c = h.category;
    const uint32_t v = h.value;
    const Category& cat = j.t.categories[c];
    const uint32_t old = cat.world_record;
    const std::string holder = cat.world_record_holder;
    // With the quota used up, the world record is shown as MISSED, counted, and stored only in the
    // personal best file.
    const bool missed = g_user.quota_used_up;

    const std::string line1 = caption(" %sWORLD RECORD %s: %lu by %s ", missed ? "MISSED " : "", cat.name,
                                      static_cast<unsigned long>(v), user().c_str());
    ensure_record_history_loaded();
    // The stars rate the old record being beaten, not the new value.
    const int stars = static_cast<int>(record_rating(c, old, kStarScale));
    const uint32_t rating = record_rating(c, v, kStoredRatingScale);
    std::string line2;
    if (!missed && !holder.empty() && holder != user()) line2 = taunt_line(holder, old, stars);
    const SlotCaptions captions = captions_of(line1, line2);
    banner.pending = true;
    banner.world_record_state = kWorldRecordBanner;
    count_category_statistic(c, rating, star_count);
    if (missed) {
        count_world_record_statistics(star_count, true);
        announce_quota_taunt(news_path(), user(), holder, c, g_user.extended);
        banner.world_record_state = kWorldRecordMissedBanner;
        write_record_slot('P', c, v, "", 0, finished_orbit(j), captions);
    } else {
        store_world_record(j, c, v, rating, captions);
        announce_world_record(c, v, old, holder, stars);
    }
    // Both branches add to the history and check the all-time personal best and the monthly
    // personal best.
    append_record_history(c, v);
    note_all_time_personal_best(j, c, v, captions);
    keep_monthly_personal_best(j, c, v, captions);
    // Reloads both columns from the files, so the next orbit is judged against what was stored.
    load_category_records(j.t, j.sim.settings);
    h.line1 = line1;
    h.line2 = line2;
}

void offer_value(int32_t category, uint32_t value, void* context) {
    // context is the Judging built in evaluate_finished_orbit.
    const Judging& j = *static_cast<const Judging*>(context);
    judge_offered_value(j.t, j.b, j.sim, category, value);
}

// "Stop WR": the notice of the stop when the run stops here, holding the
// records it has; empty when it goes on.
std::string stop_at_world_records(const Simulation& sim) {
    const int32_t limit = sim.settings.stop_wr;
    // A stop_wr below 1 turns the check off.
    if (limit < 1) return std::string();
    compute_standings();
    uint16_t held = 0;
    int position = 0;
    records_held_by_name(g_standings.table, user(), &held, &position);
    // held comes from standings recomputed just above, so it includes a record written in this
    // evaluation.
    if (held < limit) return std::string();
    char text[64];
    std::snprintf(text, sizeof text, "Stopped at %d World Records", static_cast<int>(held));
    return text;
}

}  // namespace

int32_t retry_level_for(int category, uint32_t value, uint32_t world_record) {
    // In Slowest Orbit the ratio is inverted: world record 100 and value 120 give q ≈ 0.83, level
    // 2. Elsewhere, value 96 against 100 gives 0.96, level 3, and value 10 gives 0.1, no retry.
    const double q = category == kSlowestOrbit ? static_cast<double>(world_record) / value
                                               : static_cast<double>(value) / world_record;
    if (!(q >= kRetryCloseness)) return 0;  // not a number counts as far off
    if (q < kLevelTwoCloseness) return 1;
    return q < kLevelThreeCloseness ? 2 : 3;
}

void begin_evaluation(EvaluationState& e) {
    e.headline = Headline();
    e.all_time_loaded = false;
    e.retry_level = 0;
    e.retry_lonely = false;
    e.orbit_gathered = false;
    e.orbit = RecordOrbit();
    e.headline_handed = false;
}

void judge_offered_value(Tournament& t, Boards& b, Simulation& sim, int32_t c, uint32_t v) {
    // Categories out of range are ignored.
    if (c < 0 || c >= kCategoryCount) return;
    const Judging j{t, b, sim};
    const Category& cat = t.categories[c];
    if (value_beats(c, v, cat.world_record)) {
        // A value that beats the world record is not also judged as a personal best.
        judge_world_record(j, c, v);
        return;
    }
    // Equal to the record is a personal best, except in Slowest Orbit.
    if (value_beats(c, v, cat.personal_best) && (c != kSlowestOrbit || v != cat.world_record)) {
        judge_personal_best(j, c, v);
    }
}

EvaluationOutcome finish_evaluation(Tournament& t, Boards& b, Scene& sc, Simulation& sim) {
    EvaluationOutcome outcome;
    EvaluationState& e = t.evaluation;
    const Judging j{t, b, sim};
    // With no headline there is no banner, retry or stop check, and record_pause stays false.
    if (e.headline.kind == 0) return outcome;
    if (e.headline.kind == 'W') {
        settle_world_record(j);
        // A world record cancels any retry search that personal bests asked for in this orbit.
        e.retry_level = 0;
        sim.launch.search_mode = 0;
        draw_retry_mark(sc, sim);
    }
    // With the quota used up, only the missed world record banner is handed over; personal best
    // headlines are not drawn.
    if (!g_user.quota_used_up || b.banner.world_record_state == kWorldRecordMissedBanner) {
        e.headline_handed = true;
        draw_headline(sc, sim, e.headline.kind, e.headline.line1, e.headline.line2);
    }
    if (e.retry_level > 0) {
        const double spacing = e.retry_lonely ? kLonelyRetrySpacing : kRetrySpacing;
        // The spacing narrows as the level rises: level 3 gives 0.01/3 ≈ 0.0033, and a lonely
        // level 1 gives 0.03.
        start_launch_search(sim.launch, e.retry_level, spacing / e.retry_level);
    }
    const bool missed = e.headline.kind == 'W' && b.banner.world_record_state == kWorldRecordMissedBanner;
    // A missed world record never ends the run at the Stop WR limit.
    if (!missed) outcome.stop_notice = stop_at_world_records(sim);
    // The record pause is asked for only when the run goes on.
    outcome.record_pause = outcome.stop_notice.empty();
    return outcome;
}

EvaluationOutcome evaluate_finished_orbit(Tournament& t, Boards& b, Scene& sc, Simulation& sim, int32_t end_code) {
    begin_evaluation(t.evaluation);
    Judging j{t, b, sim};
    measure_orbit(sim, end_code, offer_value, &j);
    return finish_evaluation(t, b, sc, sim);
}
