#!/usr/bin/python3
"""Draws a balance run's charts from its bands.csv (median line and 10-90 % band per strategy)
and ledger.csv (where EXP and money came from and went, per day):
  plots/level.png, plots/kinds.png, plots/money.png, plots/level_by_hours.png,
  plots/exp_sources.png, plots/money_flows.png, and plots/overview.png with the first three.
Usage: plot.py RUN_FOLDER, or plot.py --compare RUN_A RUN_B OUT_FOLDER (both runs' medians on
the same axes, and each milestone's difference). Needs Debian's python3-matplotlib."""
import csv
import json
import os
import sys

try:
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    from matplotlib.ticker import FuncFormatter, MaxNLocator
except ImportError:
    sys.stderr.write("plot.py: matplotlib is missing (Debian package python3-matplotlib)\n")
    sys.exit(3)

COLOURS = {"idle": "#7f7f7f", "casual": "#1f77b4", "devoted": "#d62728"}
MONEY_CAP = 999999999
ORDER = ["idle", "casual", "devoted"]
# Sources and sinks in families of colours: the cats blue, the scares orange to red.
SOURCE_COLOURS = {
    "cats_1star": "#c6dbef", "cats_2star": "#9ecae1", "cats_3star": "#6baed6",
    "cats_4star": "#3182bd", "cats_5star": "#08519c",
    "scares_1": "#fdd0a2", "scares_2": "#fdae6b", "scares_3": "#fd8d3c",
    "scares_4": "#f16913", "scares_5": "#d94801", "scares_6": "#8c2d04",
    "bonus": "#31a354", "flyer": "#756bb1",
    "fees": "#3182bd", "away_bonus": "#fd8d3c", "present": "#756bb1", "tour_gift": "#31a354",
    "gimmicks": "#e6550d", "decorations": "#31a354", "signboards": "#756bb1", "food": "#969696",
}


def read_bands(path):
    bands = {}
    with open(path, newline="") as f:
        for row in csv.DictReader(f):
            key = (row["strategy"], row["metric"])
            b = bands.setdefault(key, {"days": [], "p10": [], "p50": [], "p90": []})
            b["days"].append(int(row["hours"]) / 24.0)
            for p in ("p10", "p50", "p90"):
                b[p].append(float(row[p]))
    return bands


def read_ledger(path):
    """{(strategy, flow): {"days": [...], "sources": {name: [...]}}}"""
    ledger = {}
    if not os.path.exists(path):
        return ledger
    with open(path, newline="") as f:
        for row in csv.DictReader(f):
            key = (row["strategy"], row["flow"])
            entry = ledger.setdefault(key, {"days": [], "sources": {}})
            day = int(row["day"])
            if not entry["days"] or entry["days"][-1] != day:
                entry["days"].append(day)
            entry["sources"].setdefault(row["source"], []).append(float(row["mean"]))
    return ledger


def notes(folder):
    """What the run's summary says beside its figures: partial, what-if tables."""
    try:
        with open(os.path.join(folder, "summary.json")) as f:
            s = json.load(f)
    except (OSError, ValueError):
        return ""
    parts = []
    if s.get("partial"):
        parts.append("PARTIAL: " + s["partial"])
    if s.get("tables"):
        parts.append("what-if tables: " + s["tables"])
    return "; ".join(parts)


def strategies(keys):
    seen = []
    for s, _ in keys:
        if s not in seen:
            seen.append(s)
    return sorted(seen, key=lambda s: (ORDER.index(s) if s in ORDER else len(ORDER), s))


def colour(s, i):
    return COLOURS.get(s, "C%d" % (i + 3))


def money_text(x, _pos=None):
    a = abs(x)
    if a >= 1e9:
        return "¥%gG" % float("%.3g" % (x / 1e9))
    if a >= 1e6:
        return "¥%gM" % float("%.3g" % (x / 1e6))
    if a >= 1e3:
        return "¥%gk" % float("%.3g" % (x / 1e3))
    return "¥%g" % x


def progress_end(bands, metric):
    """The day after which no strategy's band changes any more (its progress is over), with
    some room: the x axis zooms to where the progress happens."""
    last = 0.0
    end = 0.0
    for (s, m), b in bands.items():
        if m != metric or not b["days"]:
            continue
        end = max(end, b["days"][-1])
        final = (b["p10"][-1], b["p50"][-1], b["p90"][-1])
        for i in range(len(b["days"]) - 1, -1, -1):
            if (b["p10"][i], b["p50"][i], b["p90"][i]) != final:
                last = max(last, b["days"][min(i + 1, len(b["days"]) - 1)])
                break
    if end == 0:
        return None
    if last <= 0:
        return end
    return min(end, max(last * 1.15, min(end, 1.0)))


def day_axis(ax, end):
    """Days on a scale that is linear over the first day and logarithmic after it, so the first
    hours (where the presets' early levels come) and the checkpoints of day 1, 7 and 30 all
    have room; ticks at those days."""
    if not end or end <= 2:
        if end:
            ax.set_xlim(0, end)
        return
    ax.set_xscale("symlog", linthresh=1, linscale=0.6)
    ticks = [t for t in (0, 0.5, 1, 2, 7, 14, 30, 60, 90, 180, 365) if t <= end]
    ax.set_xticks(ticks)
    ax.set_xticklabels(["%g" % t for t in ticks])
    ax.set_xlim(0, end)


def legend_outside(ax):
    ax.legend(loc="upper left", bbox_to_anchor=(1.01, 1.0), fontsize="small", frameon=False)


def draw(ax, bands, metric, style="-", label_suffix="", band=True, x="days"):
    for i, s in enumerate(strategies(bands)):
        b = bands.get((s, metric))
        if b is None:
            continue
        c = colour(s, i)
        xs = b["days"]
        if band:
            ax.fill_between(xs, b["p10"], b["p90"], color=c, alpha=0.18, linewidth=0)
        ax.plot(xs, b["p50"], style, color=c, linewidth=1.8, label=s + label_suffix)
    ax.set_xlabel("days since the first start (linear to day 1, then logarithmic)")
    ax.grid(True, alpha=0.3)


def level(ax, bands):
    draw(ax, bands, "level")
    ax.set_ylabel("reputation level")
    ax.set_title("Level (median, 10-90 % band)")
    ax.yaxis.set_major_locator(MaxNLocator(integer=True))
    day_axis(ax, progress_end(bands, "level"))
    legend_outside(ax)


def kinds(ax, bands):
    draw(ax, bands, "kinds")
    ax.set_ylim(0, 21)
    ax.yaxis.set_major_locator(MaxNLocator(integer=True))
    ax.axhline(20, color="black", linewidth=0.6, linestyle=":")
    ax.set_ylabel("cat kinds found (of 20)")
    ax.set_title("Kinds found (median, 10-90 % band)")
    day_axis(ax, progress_end(bands, "kinds"))
    legend_outside(ax)


def money(ax, bands):
    draw(ax, bands, "money", "-", " held")
    draw(ax, bands, "earned", ":", " earned", band=False)
    draw(ax, bands, "spent", "--", " spent", band=False)
    ax.set_ylabel("money (¥)")
    ax.set_yscale("symlog", linthresh=1000)
    ax.yaxis.set_major_formatter(FuncFormatter(money_text))
    ax.axhline(MONEY_CAP, color="black", linewidth=0.8, linestyle="-.")
    ax.annotate("cap ¥999,999,999", xy=(0, MONEY_CAP), xytext=(4, 3),
                textcoords="offset points", fontsize="small")
    ax.set_title("Money held (solid, band), earned (dotted), spent (dashed)")
    day_axis(ax, progress_end(bands, "money"))
    legend_outside(ax)


def level_by_hours(ax, bands):
    for i, s in enumerate(strategies(bands)):
        lv = bands.get((s, "level"))
        hp = bands.get((s, "hours_played"))
        if lv is None or hp is None:
            continue
        ax.plot(hp["p50"], lv["p50"], "-", color=colour(s, i), linewidth=1.8, label=s)
    ax.set_xlabel("hours played (in front of the game, median)")
    ax.set_ylabel("reputation level (median)")
    ax.yaxis.set_major_locator(MaxNLocator(integer=True))
    ax.set_title("Level by hours actually played")
    ax.grid(True, alpha=0.3)
    legend_outside(ax)


def stacked(fig, ledger, flow, title, ylabel, money_axis):
    names = [s for s in strategies(ledger) if (s, flow) in ledger]
    if not names:
        return False
    axes = fig.subplots(1, len(names), squeeze=False)[0]
    for ax, s in zip(axes, names):
        entry = ledger[(s, flow)]
        labels = [k for k, v in entry["sources"].items() if any(x != 0 for x in v)]
        if labels:
            ax.stackplot(entry["days"], [entry["sources"][k] for k in labels], labels=labels,
                         colors=[SOURCE_COLOURS.get(k, "#cccccc") for k in labels], alpha=0.9)
        if flow == "earned" and (s, "spent") in ledger:
            spent = ledger[(s, "spent")]
            total = [sum(v[i] for v in spent["sources"].values()) for i in range(len(spent["days"]))]
            ax.plot(spent["days"], total, "k--", linewidth=1.4, label="spent (all sinks)")
        ax.set_title("%s: %s" % (s, title))
        ax.set_xlabel("day of the player's life")
        ax.set_ylabel(ylabel)
        ax.xaxis.set_major_locator(MaxNLocator(integer=True))
        if money_axis:
            ax.yaxis.set_major_formatter(FuncFormatter(money_text))
        ax.grid(True, alpha=0.3)
        ax.legend(loc="upper left", fontsize="x-small", frameon=False)
    return True


def sinks(fig, ledger):
    names = [s for s in strategies(ledger) if (s, "spent") in ledger]
    if not names:
        return False
    axes = fig.subplots(1, len(names), squeeze=False)[0]
    for ax, s in zip(axes, names):
        entry = ledger[(s, "spent")]
        labels = [k for k, v in entry["sources"].items() if any(x != 0 for x in v)]
        if labels:
            ax.stackplot(entry["days"], [entry["sources"][k] for k in labels], labels=labels,
                         colors=[SOURCE_COLOURS.get(k, "#cccccc") for k in labels], alpha=0.9)
        ax.set_title("%s: money spent per day, by sink" % s)
        ax.set_xlabel("day of the player's life")
        ax.set_ylabel("¥ per day (mean player)")
        ax.xaxis.set_major_locator(MaxNLocator(integer=True))
        ax.yaxis.set_major_formatter(FuncFormatter(money_text))
        ax.grid(True, alpha=0.3)
        ax.legend(loc="upper left", fontsize="x-small", frameon=False)
    return True


def save(fig, path, note):
    if note:
        fig.suptitle(note, color="#b00000", fontsize="medium")
    fig.tight_layout()
    fig.savefig(path)
    plt.close(fig)


def run_plots(folder):
    bands = read_bands(os.path.join(folder, "bands.csv"))
    ledger = read_ledger(os.path.join(folder, "ledger.csv"))
    note = notes(folder)
    out = os.path.join(folder, "plots")
    os.makedirs(out, exist_ok=True)
    for name, chart in (("level", level), ("kinds", kinds), ("money", money),
                        ("level_by_hours", level_by_hours)):
        fig, ax = plt.subplots(figsize=(9, 4.5), dpi=100)
        chart(ax, bands)
        save(fig, os.path.join(out, name + ".png"), note)
    n = max(1, len([s for s in strategies(ledger) if (s, "exp") in ledger]))
    for name, draw_it in (
            ("exp_sources", lambda f: stacked(f, ledger, "exp", "EXP gained per day, by source",
                                              "EXP per day (mean player)", False)),
            ("money_flows", lambda f: stacked(f, ledger, "earned",
                                              "money earned per day, by source",
                                              "¥ per day (mean player)", True)),
            ("money_sinks", lambda f: sinks(f, ledger))):
        fig = plt.figure(figsize=(6 * n, 4.5), dpi=90)
        if draw_it(fig):
            save(fig, os.path.join(out, name + ".png"), note)
        else:
            plt.close(fig)
    fig, axes = plt.subplots(1, 3, figsize=(20, 4.8), dpi=90)
    for ax, chart in zip(axes, (level, kinds, money)):
        chart(ax, bands)
    save(fig, os.path.join(out, "overview.png"), note)
    return 0


def compare_plots(a, b, out):
    ba = read_bands(os.path.join(a, "bands.csv"))
    bb = read_bands(os.path.join(b, "bands.csv"))
    os.makedirs(out, exist_ok=True)
    na = os.path.basename(os.path.normpath(a))
    nb = os.path.basename(os.path.normpath(b))
    fig, axes = plt.subplots(1, 3, figsize=(20, 4.8), dpi=90)
    for ax, metric, label in zip(axes, ("level", "kinds", "money"),
                                 ("reputation level", "cat kinds found", "money held (¥)")):
        for i, s in enumerate(strategies(ba)):
            for bands, style, name in ((ba, "-", na), (bb, "--", nb)):
                band = bands.get((s, metric))
                if band is None:
                    continue
                ax.plot(band["days"], band["p50"], style, color=colour(s, i), linewidth=1.6,
                        label="%s, %s" % (s, name))
        ax.set_xlabel("days since the first start")
        ax.set_ylabel(label)
        if metric == "money":
            ax.set_yscale("symlog", linthresh=1000)
            ax.yaxis.set_major_formatter(FuncFormatter(money_text))
        else:
            ax.yaxis.set_major_locator(MaxNLocator(integer=True))
        ax.grid(True, alpha=0.3)
        ax.set_title("%s: %s (solid) and %s (dashed), medians" % (metric, na, nb))
        legend_outside(ax)
    fig.tight_layout()
    fig.savefig(os.path.join(out, "compare.png"))
    plt.close(fig)
    try:
        with open(os.path.join(out, "compare.json")) as f:
            c = json.load(f)
    except (OSError, ValueError):
        return 0
    names = list(c.get("strategies", {}).keys())
    if not names:
        return 0
    fig, ax = plt.subplots(figsize=(10, 4.5), dpi=100)
    milestones = list(c["strategies"][names[0]]["milestones"].keys())
    width = 0.8 / len(names)
    for j, s in enumerate(names):
        ys = []
        for m in milestones:
            d = c["strategies"][s]["milestones"][m]["days_diff"]
            ys.append(d if d is not None else 0)
        xs = [i + j * width for i in range(len(milestones))]
        ax.bar(xs, ys, width, color=colour(s, j), label=s)
    ax.axhline(0, color="black", linewidth=0.6)
    ax.set_xticks([i + width * (len(names) - 1) / 2 for i in range(len(milestones))])
    ax.set_xticklabels([m.replace("_", " ") for m in milestones])
    ax.set_ylabel("median days, %s minus %s" % (nb, na))
    ax.set_title("Milestones: later (up) or sooner (down) in %s (0: not reached in one)" % nb)
    ax.grid(True, axis="y", alpha=0.3)
    legend_outside(ax)
    fig.tight_layout()
    fig.savefig(os.path.join(out, "compare_milestones.png"))
    plt.close(fig)
    return 0


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "--compare":
        return compare_plots(sys.argv[2], sys.argv[3], sys.argv[4])
    if len(sys.argv) != 2:
        sys.stderr.write("usage: plot.py RUN_FOLDER | plot.py --compare RUN_A RUN_B OUT\n")
        return 2
    return run_plots(sys.argv[1])


if __name__ == "__main__":
    sys.exit(main())
