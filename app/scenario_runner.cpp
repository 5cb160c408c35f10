#include "app/scenario_runner.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/designator.hpp"
#include "engine/anim/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/platform/simulated_ads.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text_label.hpp"

namespace ph::app {
namespace {

bool parse_int(const std::string& s, std::int64_t& out) {
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && ptr == s.data() + s.size();
}

bool parse_number(const std::string& s, double& out) {
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && ptr == s.data() + s.size() && std::isfinite(out);
}

std::string fixed(double v, int places) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", places, v);
  std::string s = buf;
  // "-0.00" reads as 0.
  if (s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

std::string join(const std::vector<Word>& words, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to && i < words.size(); ++i) {
    if (!out.empty()) out += ' ';
    out += words[i].text;
  }
  return out;
}

}  // namespace

QueryValue QueryValue::of_int(std::int64_t v) {
  QueryValue q;
  q.kind = Kind::integer;
  q.integer = v;
  return q;
}
QueryValue QueryValue::of_text(std::string v) {
  QueryValue q;
  q.kind = Kind::text;
  q.text = std::move(v);
  return q;
}
QueryValue QueryValue::of_word(std::string v) {
  QueryValue q;
  q.kind = Kind::word;
  q.text = std::move(v);
  return q;
}
QueryValue QueryValue::of_ints(std::vector<std::int64_t> v) {
  QueryValue q;
  q.kind = Kind::integers;
  q.integers = std::move(v);
  return q;
}
QueryValue QueryValue::of_decimals(std::vector<double> v, int places) {
  QueryValue q;
  q.kind = Kind::decimals;
  q.decimals = std::move(v);
  q.places = places;
  return q;
}
QueryValue QueryValue::none() {
  return QueryValue{};
}

std::string QueryValue::shown() const {
  switch (kind) {
    case Kind::integer:
      return std::to_string(integer);
    case Kind::text:
      return quote(text);
    case Kind::word:
      return text;
    case Kind::integers: {
      std::string out;
      for (auto v : integers) out += (out.empty() ? "" : " ") + std::to_string(v);
      return out;
    }
    case Kind::decimals: {
      std::string out;
      for (auto v : decimals) out += (out.empty() ? "" : " ") + fixed(v, places);
      return out;
    }
    case Kind::scale: {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%g", decimals.empty() ? 0.0 : decimals[0]);
      return buf;
    }
    case Kind::scene:
      return text + " index " + std::to_string(scene_index);
    case Kind::missing:
      return "-";
  }
  return "-";
}

std::optional<bool> QueryValue::matches(const std::vector<Word>& wanted, std::string& error) const {
  auto count = [&](std::size_t n) {
    if (wanted.size() == n) return true;
    error =
        "expected " + std::to_string(n) + " wanted value(s), got " + std::to_string(wanted.size());
    return false;
  };
  switch (kind) {
    case Kind::missing:
      if (wanted.empty()) {
        error = "no wanted value";
        return std::nullopt;
      }
      return wanted.size() == 1 && !wanted[0].quoted && wanted[0].text == "-";
    case Kind::integer: {
      if (!count(1)) return std::nullopt;
      std::int64_t v = 0;
      if (!parse_int(wanted[0].text, v)) {
        error = "\"" + wanted[0].text + "\" is not a whole number";
        return std::nullopt;
      }
      return v == integer;
    }
    case Kind::text:
    case Kind::word:
      if (!count(1)) return std::nullopt;
      return wanted[0].text == text;
    case Kind::integers: {
      if (!count(integers.size())) return std::nullopt;
      for (std::size_t i = 0; i < integers.size(); ++i) {
        std::int64_t v = 0;
        if (!parse_int(wanted[i].text, v)) {
          error = "\"" + wanted[i].text + "\" is not a whole number";
          return std::nullopt;
        }
        if (v != integers[i]) return false;
      }
      return true;
    }
    case Kind::decimals:
    case Kind::scale: {
      if (!count(decimals.size())) return std::nullopt;
      // Half a unit of the last printed place, so a copied value matches.
      double tolerance = kind == Kind::scale ? 1e-9 : 0.5 * std::pow(10.0, -places) + 1e-9;
      for (std::size_t i = 0; i < decimals.size(); ++i) {
        double v = 0;
        if (!parse_number(wanted[i].text, v)) {
          error = "\"" + wanted[i].text + "\" is not a number";
          return std::nullopt;
        }
        double tol = kind == Kind::scale ? std::max(tolerance, std::fabs(v) * 1e-6) : tolerance;
        if (std::fabs(v - decimals[i]) > tol) return false;
      }
      return true;
    }
    case Kind::scene: {
      if (wanted.size() == 1) return wanted[0].text == text;
      if (wanted.size() == 3 && wanted[1].text == "index") {
        std::int64_t v = 0;
        if (!parse_int(wanted[2].text, v)) {
          error = "\"" + wanted[2].text + "\" is not a whole number";
          return std::nullopt;
        }
        return wanted[0].text == text && v == scene_index;
      }
      error = "wanted NAME or NAME index N";
      return std::nullopt;
    }
  }
  return false;
}

ScenarioRunner::ScenarioRunner(Engine& engine, std::ostream& out, std::ostream& err)
    : engine_(engine), out_(out), err_(err) {
  start_time_ = engine_.time().unscaled_time();
  target_time_ = start_time_;
  add_builtin_commands();
}

void ScenarioRunner::add_query(std::string name, int arity, Query query) {
  queries_[std::move(name)] = {arity, std::move(query)};
}

void ScenarioRunner::add_action(std::string name, int min_args, int max_args, Action action) {
  actions_[std::move(name)] = {min_args, max_args, std::move(action)};
}

void ScenarioRunner::run_frames(std::int64_t n) {
  for (std::int64_t i = 0; i < n; ++i) engine_.frame(frame_time_);
  target_time_ = engine_.time().unscaled_time();
}

void ScenarioRunner::run_press_frame() {
  std::uint64_t before = engine_.scene_generation();
  run_frames(1);
  // A press that loaded a scene: give the new scene its first frame, as the
  // scene command does, so its starts have run.
  if (engine_.scene_generation() != before) run_frames(1);
}

void ScenarioRunner::run_seconds(double seconds) {
  // Aim at an exact running total so many short runs do not drift.
  target_time_ = std::max(target_time_, engine_.time().unscaled_time()) + seconds;
  while (engine_.time().unscaled_time() < target_time_ - 1e-6) engine_.frame(frame_time_);
}

SceneObject* ScenarioRunner::object(const Word& des, std::optional<Failure>& fail) {
  std::string error;
  SceneObject* o = resolve_designator(engine_.scene(), des.text, error);
  if (!error.empty()) fail = Failure{error};
  return o;
}

int ScenarioRunner::run_file(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) {
    err_ << "error: cannot read scenario file " << file.string() << "\n";
    return 2;
  }
  return run(in);
}

int ScenarioRunner::run(std::istream& in) {
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::string error;
    auto words = split_words(line, error);
    if (!words) {
      err_ << "error: line " << number << ": " << error << "\n";
      return 2;
    }
    if (words->empty()) continue;
    if (!run_line(number, *words)) return 2;
    out_.flush();
  }
  return failed_ ? 1 : 0;
}

bool ScenarioRunner::run_line(int number, const std::vector<Word>& words) {
  bool expect = words[0].text == "expect" && !words[0].quoted;
  std::size_t first = expect ? 1 : 0;
  if (first >= words.size()) {
    err_ << "error: line " << number << ": expect needs a query\n";
    return false;
  }
  const std::string& name = words[first].text;
  std::optional<Failure> fail;

  if (auto q = queries_.find(name); q != queries_.end()) {
    std::size_t arity = static_cast<std::size_t>(q->second.arity);
    std::size_t have = words.size() - first - 1;
    if (have < arity || (!expect && have > arity)) {
      err_ << "error: line " << number << ": " << name << " takes " << arity << " argument(s)\n";
      return false;
    }
    Args args(words.begin() + static_cast<std::ptrdiff_t>(first + 1),
              words.begin() + static_cast<std::ptrdiff_t>(first + 1 + arity));
    QueryValue value = q->second.query(args, fail);
    if (fail) {
      err_ << "error: line " << number << ": " << fail->message << "\n";
      return false;
    }
    std::string label = name == "scenename" ? "scene" : name;
    std::string subject = join(words, first + 1, first + 1 + arity);
    std::string line = label + (subject.empty() ? "" : " " + subject) + " = " + value.shown();
    if (!expect) {
      out_ << line << "\n";
      return true;
    }
    std::vector<Word> wanted(words.begin() + static_cast<std::ptrdiff_t>(first + 1 + arity),
                             words.end());
    std::string error;
    auto ok = value.matches(wanted, error);
    if (!ok) {
      err_ << "error: line " << number << ": expect " << name << ": " << error << "\n";
      return false;
    }
    if (*ok) {
      out_ << line << "\n";
    } else {
      std::string want;
      for (const auto& w : wanted) {
        if (!want.empty()) want += ' ';
        want += (value.kind == QueryValue::Kind::text || w.quoted) ? quote(w.text) : w.text;
      }
      out_ << "expect failed: line " << number << ": " << line << ", wanted " << want << "\n";
      failed_ = true;
    }
    return true;
  }

  if (expect) {
    err_ << "error: line " << number << ": \"" << name << "\" is not a query\n";
    return false;
  }
  auto a = actions_.find(name);
  if (a == actions_.end()) {
    err_ << "error: line " << number << ": unknown command \"" << name << "\"\n";
    return false;
  }
  int have = static_cast<int>(words.size()) - 1;
  if (have < a->second.min_args || have > a->second.max_args) {
    err_ << "error: line " << number << ": " << name << " takes ";
    if (a->second.min_args == a->second.max_args)
      err_ << a->second.min_args;
    else
      err_ << a->second.min_args << " to " << a->second.max_args;
    err_ << " argument(s)\n";
    return false;
  }
  Args args(words.begin() + 1, words.end());
  a->second.action(args, fail);
  if (fail) {
    err_ << "error: line " << number << ": " << fail->message << "\n";
    return false;
  }
  return true;
}

void ScenarioRunner::add_builtin_commands() {
  // --- actions ---
  add_action("scene", 1, 1, [this](const Args& a, std::optional<Failure>& fail) {
    std::vector<std::string> errors;
    if (!engine_.load_scene_now(a[0].text, &errors)) {
      std::string msg = "cannot load scene \"" + a[0].text + "\"";
      for (const auto& e : errors) msg += "\n  " + e;
      fail = Failure{msg};
      return;
    }
    run_frames(1);
  });
  add_action("run", 1, 1, [this](const Args& a, std::optional<Failure>& fail) {
    double s = 0;
    if (!parse_number(a[0].text, s) || s < 0) {
      fail = Failure{"run wants a number of seconds, not \"" + a[0].text + "\""};
      return;
    }
    run_seconds(s);
  });
  add_action("frames", 1, 1, [this](const Args& a, std::optional<Failure>& fail) {
    std::int64_t n = 0;
    if (!parse_int(a[0].text, n) || n < 0) {
      fail = Failure{"frames wants a whole number, not \"" + a[0].text + "\""};
      return;
    }
    run_frames(n);
  });
  add_action("frametime", 1, 1, [this](const Args& a, std::optional<Failure>& fail) {
    double s = 0;
    if (!parse_number(a[0].text, s) || s <= 0) {
      fail = Failure{"frametime wants a positive number of seconds, not \"" + a[0].text + "\""};
      return;
    }
    frame_time_ = s;
  });
  add_action("setint", 2, 2, [this](const Args& a, std::optional<Failure>& fail) {
    std::int64_t v = 0;
    if (!parse_int(a[1].text, v) || v < INT32_MIN || v > INT32_MAX) {
      fail = Failure{"setint wants a 32-bit whole number, not \"" + a[1].text + "\""};
      return;
    }
    engine_.store().set_int(a[0].text, static_cast<std::int32_t>(v));
  });
  add_action("setstr", 2, 2, [this](const Args& a, std::optional<Failure>&) {
    engine_.store().set_string(a[0].text, a[1].text);
  });
  add_action("ads", 1, 1, [this](const Args& a, std::optional<Failure>& fail) {
    auto mode = parse_ad_mode(a[0].text);
    if (!mode) {
      fail = Failure{"ads wants ready, none, fail or skip, not \"" + a[0].text + "\""};
      return;
    }
    engine_.ads().set_mode(*mode);
  });
  add_action("press", 1, 1, [this](const Args& a, std::optional<Failure>& fail) {
    SceneObject* o = object(a[0], fail);
    if (fail) return;
    Button* b = o ? o->get<Button>() : nullptr;
    if (!b || !b->pressable()) {
      out_ << "press " << a[0].text << " ignored\n";
      return;
    }
    engine_.queue_input([b] { b->click(); });
    run_press_frame();
  });
  add_action("tap", 1, 2, [this](const Args& a, std::optional<Failure>& fail) {
    const std::string& target = a[0].text;
    auto dot = target.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == target.size()) {
      fail = Failure{"tap wants Type.operation, not \"" + target + "\""};
      return;
    }
    std::optional<int> arg;
    if (a.size() == 2) {
      std::int64_t v = 0;
      if (!parse_int(a[1].text, v) || v < INT32_MIN || v > INT32_MAX) {
        fail = Failure{"tap wants a whole number, not \"" + a[1].text + "\""};
        return;
      }
      arg = static_cast<int>(v);
    }
    std::string type = target.substr(0, dot);
    std::string op = target.substr(dot + 1);
    Button* found = nullptr;
    if (Scene* scene = engine_.scene()) {
      for (const auto& o : scene->objects()) {
        for (const auto& c : o->components()) {
          auto* b = dynamic_cast<Button*>(c.get());
          if (b && b->pressable() && b->bound_to(type, op, arg)) {
            found = b;
            break;
          }
        }
        if (found) break;
      }
    }
    if (!found) {
      out_ << "tap " << target << (arg ? " " + std::to_string(*arg) : "") << " ignored\n";
      return;
    }
    engine_.queue_input([found] { found->click(); });
    run_press_frame();
  });

  // --- queries ---
  add_query("now", 0, [this](const Args&, std::optional<Failure>&) {
    return QueryValue::of_decimals({engine_.time().unscaled_time() - start_time_}, 3);
  });
  add_query("scenename", 0, [this](const Args&, std::optional<Failure>&) {
    QueryValue v;
    v.kind = QueryValue::Kind::scene;
    if (Scene* s = engine_.scene()) {
      v.text = s->name();
      v.scene_index = s->build_index();
    } else {
      v.text = "-";
    }
    return v;
  });
  add_query("timescale", 0, [this](const Args&, std::optional<Failure>&) {
    QueryValue v;
    v.kind = QueryValue::Kind::scale;
    v.decimals = {engine_.time().time_scale()};
    return v;
  });
  add_query("int", 1, [this](const Args& a, std::optional<Failure>&) {
    return QueryValue::of_int(engine_.store().get_int(a[0].text));
  });
  add_query("str", 1, [this](const Args& a, std::optional<Failure>&) {
    return QueryValue::of_text(engine_.store().get_string(a[0].text));
  });
  add_query("active", 1, [this](const Args& a, std::optional<Failure>& fail) {
    SceneObject* o = object(a[0], fail);
    return QueryValue::of_bool(o && o->active_in_scene());
  });
  add_query("exists", 1, [this](const Args& a, std::optional<Failure>& fail) {
    return QueryValue::of_bool(object(a[0], fail) != nullptr);
  });
  add_query("enabled", 2, [this](const Args& a, std::optional<Failure>& fail) {
    SceneObject* o = object(a[0], fail);
    Component* c = o ? o->get(a[1].text) : nullptr;
    return QueryValue::of_bool(c && c->enabled());
  });
  add_query("interactable", 1, [this](const Args& a, std::optional<Failure>& fail) {
    SceneObject* o = object(a[0], fail);
    Button* b = o ? o->get<Button>() : nullptr;
    return QueryValue::of_bool(b && b->interactable);
  });
  add_query("text", 1, [this](const Args& a, std::optional<Failure>& fail) {
    SceneObject* o = object(a[0], fail);
    TextLabel* t = o ? o->get<TextLabel>() : nullptr;
    return t ? QueryValue::of_text(t->text) : QueryValue::none();
  });
  add_query("color", 1, [this](const Args& a, std::optional<Failure>& fail) {
    SceneObject* o = object(a[0], fail);
    Image* i = o ? o->get<Image>() : nullptr;
    if (!i) return QueryValue::none();
    return QueryValue::of_ints(
        {i->color.byte(0), i->color.byte(1), i->color.byte(2), i->color.byte(3)});
  });
  add_query("tag", 1, [this](const Args& a, std::optional<Failure>& fail) {
    SceneObject* o = object(a[0], fail);
    return o ? QueryValue::of_word(o->tag()) : QueryValue::none();
  });
  add_query("playing", 1, [this](const Args& a, std::optional<Failure>& fail) {
    SceneObject* o = object(a[0], fail);
    AudioSource* s = o ? o->get<AudioSource>() : nullptr;
    return QueryValue::of_bool(s && s->is_playing());
  });
  add_query("animstate", 1, [this](const Args& a, std::optional<Failure>& fail) {
    SceneObject* o = object(a[0], fail);
    if (!o) return QueryValue::none();
    Animator* an = o->get<Animator>();
    return QueryValue::of_word(an && !an->last_state().empty() ? an->last_state() : "-");
  });
  add_query("position", 1, [this](const Args& a, std::optional<Failure>& fail) {
    SceneObject* o = object(a[0], fail);
    if (!o) return QueryValue::none();
    Vec3 p = o->position();
    return QueryValue::of_decimals({p.x, p.y, p.z}, 2);
  });
}

}  // namespace ph::app
