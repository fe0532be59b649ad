'use strict';
// XML-RPC as flrig speaks it: a methodCall read with fast-xml-parser (its
// processing instructions, such as Hamlib's <?clientid="hamlib(N)"?>,
// tolerated), and methodResponses written the way flrig writes them, which
// Hamlib's flrig client reads line by line.
const { XMLParser } = require('fast-xml-parser');

const parser = new XMLParser({
  preserveOrder: true,
  ignoreAttributes: true,
  ignoreDeclaration: true,
  ignorePiTags: true,
  parseTagValue: false,
  trimValues: false,
  processEntities: true,
});

// A value of the request: { type: 'i4' | 'int' | 'double' | 'string' |
// 'boolean' | 'array' | ..., value }.
class RpcValue {
  constructor(type, value) {
    this.type = type;
    this.value = value;
  }

  get isNumber() { return ['i4', 'int', 'double'].includes(this.type); }
}

// A request that is not a methodCall.
class BadRequest extends Error {}

// fast-xml-parser's ordered nodes: { tag: [children], ':@': attributes }.
const tagOf = (node) => Object.keys(node).find((k) => k !== ':@');
const children = (node) => (Array.isArray(node[tagOf(node)]) ? node[tagOf(node)] : []);
const elements = (nodes) => nodes.filter((n) => tagOf(n) !== '#text');
const textOf = (nodes) => nodes.filter((n) => tagOf(n) === '#text').map((n) => String(n['#text'])).join('');

function readValue(node) {
  const inner = children(node);
  const typed = elements(inner)[0];
  // An untyped value is a string.
  if (!typed) return new RpcValue('string', textOf(inner));
  const type = tagOf(typed);
  const content = children(typed);
  switch (type) {
    case 'i4': case 'int': case 'double': {
      const number = Number(textOf(content).trim());
      if (!Number.isFinite(number)) throw new BadRequest(`${type} that is not a number`);
      return new RpcValue(type, number);
    }
    case 'boolean': return new RpcValue(type, textOf(content).trim() === '1');
    case 'string': return new RpcValue(type, textOf(content));
    case 'array': {
      const data = elements(content).find((n) => tagOf(n) === 'data');
      return new RpcValue(type, data ? elements(children(data)).filter((n) => tagOf(n) === 'value').map(readValue) : []);
    }
    default: return new RpcValue(type, textOf(content));
  }
}

// The request's body -> { method, params: [RpcValue] }.
function parseCall(body) {
  let tree;
  try {
    tree = parser.parse(body, true);
  } catch (err) {
    throw new BadRequest(`not XML: ${err.message}`);
  }
  const call = elements(tree).find((n) => tagOf(n) === 'methodCall');
  if (!call) throw new BadRequest('no methodCall');
  const parts = elements(children(call));
  const nameNode = parts.find((n) => tagOf(n) === 'methodName');
  const method = nameNode ? textOf(children(nameNode)).trim() : '';
  const paramsNode = parts.find((n) => tagOf(n) === 'params');
  const params = paramsNode ? elements(children(paramsNode)).filter((n) => tagOf(n) === 'param').map((param) => {
    const value = elements(children(param)).find((n) => tagOf(n) === 'value');
    return value ? readValue(value) : new RpcValue('string', '');
  }) : [];
  return { method, params };
}

const escape = (text) => String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

// A result written as flrig writes it: strings untyped, integers <i4>,
// lists <array>, nothing at all an empty <value>.
class Int {
  constructor(value) { this.value = Math.trunc(value); }
}
function writeValue(value) {
  if (value === undefined || value === null) return '<value></value>';
  if (value instanceof Int) return `<value><i4>${value.value}</i4></value>`;
  if (Array.isArray(value)) return `<value><array><data>${value.map(writeValue).join('')}</data></array></value>`;
  return `<value>${escape(value)}</value>`;
}

const XML_HEAD = '<?xml version="1.0"?>\r\n';

function response(value) {
  return `${XML_HEAD}<methodResponse><params><param>\r\n\t${writeValue(value)}\r\n</param></params></methodResponse>\r\n`;
}

function fault(code, text) {
  return `${XML_HEAD}<methodResponse><fault>\r\n\t<value><struct><member><name>faultCode</name><value><i4>${code}</i4></value>`
    + `</member><member><name>faultString</name><value>${escape(text)}</value></member></struct></value>\r\n</fault></methodResponse>\r\n`;
}

module.exports = { parseCall, response, fault, Int, RpcValue, BadRequest };
