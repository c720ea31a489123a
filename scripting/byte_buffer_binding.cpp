#include "scripting/byte_buffer_binding.h"

#include "binding/lua.h"
#include "framework/byte_buffer.h"

namespace hall {

void RegisterByteBuffer(lua::State& s) {
    using B = HallFramework::TALMOREX_ByteBuffer;
    // Byte arrays and script byte strings both cross as Lua strings.
    lua::ClassBuilder<B>(s, "HallFramework.TALMOREX_ByteBuffer")
        .staticFunc("New", [] { return std::make_shared<B>(); })
        .staticFunc("New", [](std::optional<lua::Bytes> data) { return std::make_shared<B>(std::move(data)); })
        .func("WriteByte", [](B& b, std::uint8_t v) { b.WriteByte(v); })
        .func("WriteShort", [](B& b, std::uint16_t v) { b.WriteShort(v); })
        .func("WriteInt", [](B& b, std::int32_t v) { b.WriteInt(v); })
        .func("WriteLong", [](B& b, std::int64_t v) { b.WriteLong(v); })
        .func("WriteFloat", [](B& b, float v) { b.WriteFloat(v); })
        .func("WriteDouble", [](B& b, double v) { b.WriteDouble(v); })
        .func("WriteString", [](B& b, const std::string& v) { b.WriteString(v); })
        .func("WriteBytes", [](B& b, const lua::Bytes& v) { b.WriteBytes(v); })
        .func("WriteBuffer", [](B& b, const lua::Bytes& v) { b.WriteBytes(v); })
        .func("ReadByte", [](B& b) { return b.ReadByte(); })
        .func("ReadShort", [](B& b) { return b.ReadShort(); })
        .func("ReadInt", [](B& b) { return b.ReadInt(); })
        .func("ReadLong", [](B& b) { return b.ReadLong(); })
        .func("ReadFloat", [](B& b) { return b.ReadFloat(); })
        .func("ReadDouble", [](B& b) { return b.ReadDouble(); })
        .func("ReadString", [](B& b) { return b.ReadString(); })
        .func("ReadBytes", [](B& b) { return b.ReadBytes(); })
        .func("ReadBuffer", [](B& b) { return b.ReadBuffer().buffer; })
        .func("ToBytes", [](B& b) { return b.ToBytes(); })
        .func("Flush", [](B& b) { b.Flush(); })
        .func("Close", [](B& b) { b.Close(); });
}

}  // namespace hall
