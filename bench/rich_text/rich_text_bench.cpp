// Layout and mesh of a 2,000-character rich text (50 emoji, 20 colour runs) beside the plain text
// generator on the same characters without markup, in the same run.
//   rich_text_ratio       parse + layout + mesh of the rich text / the generator's layout
//   rich_text_edit_ratio  a RichText's parse, layout and mesh after one character of its text
//                         changed / the same for another text of the same length
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text/font.h"
#include "engine/ui/text/text_generator.h"
#include "engine/ui/vertex_helper.h"
#include "ui/rich_text.h"
#include "ui/rich_text_layout.h"
#include "ui/rich_text_parser.h"
#include "ui/utf16_text.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Texts {
    std::string rich, plain;
};

// 2,000 characters: words of Latin letters, 50 emoji spread through, 20 coloured runs.
Texts MakeTexts(char variant) {
    Texts t;
    int chars = 0, emoji = 0, colours = 0;
    while (chars < 2000) {
        if (colours < 20 && chars % 100 == 10) {
            t.rich += "<color=ff3300ff>";
            ++colours;
        }
        std::string piece;
        if (emoji < 50 && chars % 40 == 7) {
            piece = "\xF0\x9F\x98\x80";
            ++emoji;
        } else {
            piece = std::string(1, chars % 9 == 8 ? ' ' : static_cast<char>(variant + chars % 20));
        }
        t.rich += piece;
        t.plain += piece;
        ++chars;
        if (chars % 100 == 40 && colours > 0 && t.rich.rfind("<color") > t.rich.rfind("</color>") + 1)
            t.rich += "</color>";
    }
    return t;
}

struct Rich {
    std::unique_ptr<hall::RichTextGlyphSource> glyphs = hall::MakeFontGlyphSource(engine::ui::Font::GetBuiltin());
    hall::RichTextLayoutSettings settings;
    hall::RichTextLayout layout;
    engine::ui::VertexHelper vh;
    Rich() {
        settings.fontSize = 20;
        settings.offCharX = 0;
        settings.rectSize = {800, 100000};
    }
    void Build(const std::u16string& markup) {
        hall::RichTextParser::Mask mask;
        hall::RichTextParser::ParamMap params;
        hall::RichTextPreloadList preload;
        const std::u16string text = hall::RichTextParser::Parse(markup, true, mask, params, preload);
        // From scratch: nothing of the last layout is kept.
        layout.Clear();
        layout.UpdateLines(glyphs.get(), settings, text, mask, params, {});
        layout.PopulateMesh(vh, settings);
        benchmark::DoNotOptimize(vh.currentVertCount());
    }
};

void BM_RichText(benchmark::State& state) {
    const Texts texts = MakeTexts('a');
    const std::u16string markup = hall::ToUtf16(texts.rich);
    Rich rich;
    engine::ui::TextGenerator gen;
    engine::ui::TextGenerationSettings s;
    s.font = engine::ui::Font::GetBuiltin();
    s.fontSize = 20;
    s.richText = false;
    s.generationExtents = {800, 100000};
    rich.Build(markup);
    gen.Populate(texts.plain, s);
    Clock::duration ours{}, plain{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        rich.Build(markup);
        auto t1 = Clock::now();
        gen.Invalidate();
        gen.Populate(texts.plain, s);
        benchmark::DoNotOptimize(gen.vertexCount());
        auto t2 = Clock::now();
        ours += t1 - t0;
        plain += t2 - t1;
    }
    state.counters["rich_text_ratio"] = std::chrono::duration<double>(ours) / std::chrono::duration<double>(plain);
    state.counters["rich_us"] =
        std::chrono::duration<double, std::micro>(ours).count() / static_cast<double>(state.iterations());
    state.counters["plain_us"] =
        std::chrono::duration<double, std::micro>(plain).count() / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RichText)->Unit(benchmark::kMicrosecond);

void BM_RichTextEdit(benchmark::State& state) {
    engine::MainThread::ResetForTests();
    engine::MainThread::Adopt();
    const std::string a = MakeTexts('a').rich, b = MakeTexts('b').rich;
    std::u16string middle = hall::ToUtf16(a);
    middle[middle.size() / 2] = middle[middle.size() / 2] == u'x' ? u'y' : u'x';
    const std::string edited = hall::ToUtf8(middle);

    auto go = engine::GameObject::Create("Rich");
    go->AddComponent<engine::ui::RectTransform>()->set_sizeDelta({800, 100000});
    auto* rich = go->AddComponent<hall::RichText>();
    rich->set_font(engine::ui::Font::GetBuiltin());
    rich->set_fontSize(20);
    rich->set_offCharX(0);
    // The whole text: the default limit would cut it at 1,000 units.
    rich->set_maxChars(1 << 20);
    auto build = [&](const std::string& text) {
        rich->set_text(text);
        rich->UpdateGeometry();
        benchmark::DoNotOptimize(rich->mesh().currentVertCount());
    };
    build(a);
    build(b);
    build(edited);
    Clock::duration edit{}, full{};
    for (auto _ : state) {
        // Another text altogether, then the first back (untimed), then one character of it changed.
        auto t0 = Clock::now();
        build(b);
        auto t1 = Clock::now();
        build(a);
        auto t2 = Clock::now();
        build(edited);
        auto t3 = Clock::now();
        full += t1 - t0;
        edit += t3 - t2;
    }
    state.counters["rich_text_edit_ratio"] = std::chrono::duration<double>(edit) / std::chrono::duration<double>(full);
    state.counters["edit_us"] =
        std::chrono::duration<double, std::micro>(edit).count() / static_cast<double>(state.iterations());
    state.counters["full_us"] =
        std::chrono::duration<double, std::micro>(full).count() / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RichTextEdit)->Unit(benchmark::kMicrosecond);

}  // namespace
