-- The protobuf module as scripts see it: one schema environment per interpreter, messages and
-- fields named as in the .proto files. Every failure answers false and the reason, logs a line
-- and is kept for lasterror().
local c = require "protobuf.c"

local env = c.new_env()
local M = {
  -- The environment userdata, for native senders (CGameControl:setProtoEnv).
  env = env,
}

-- Registers the files of a serialized FileDescriptorSet (protoc --descriptor_set_out).
function M.register(buffer, name)
  return c.register(env, buffer, name)
end

-- The same for a file read through the platform's search paths.
function M.register_file(filename)
  return c.register_file(env, filename)
end

-- The bytes of a message built from tbl. With func, calls func(pointer, length, ...) on the
-- bytes instead and returns what it returns; the pointer is valid only during the call.
function M.encode(typename, tbl, func, ...)
  local buffer, err = c.encode(env, typename, tbl)
  if not buffer then
    return false, err
  end
  if func then
    return func(c.pointer(buffer), #buffer, ...)
  end
  return buffer
end

-- A table of the message in buffer (a string, or a pointer and a length).
function M.decode(typename, buffer, length)
  return c.decode(env, typename, buffer, length)
end

function M.enum_id(enum_type, enum_name)
  return c.enum_id(env, enum_type, enum_name)
end

function M.enum_name(enum_type, enum_id)
  return c.enum_name(env, enum_type, enum_id)
end

-- tbl (or a new table) made to read every unset scalar field of typename as its default.
function M.default(typename, tbl)
  return c.default(env, typename, tbl)
end

-- Whether typename is registered (and has field, when one is given).
function M.check(typename, field)
  return c.check(env, typename, field)
end

function M.lasterror()
  return c.lasterror()
end

-- Decoding is eager here, so a decoded table is already whole.
function M.extract(tbl)
  return tbl
end

function M.close_decoder(tbl)
end

-- Iterates the fields a decoded message holds.
function M.key(tbl)
  return next, tbl, nil
end

return M
