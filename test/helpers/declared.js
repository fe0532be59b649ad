'use strict';
// The methods index.d.ts declares on a class (Movane unless named), read
// with the TypeScript compiler: { instance: Map name -> {async}, statics: Map }.
const fs = require('fs');
const path = require('path');

const root = path.join(__dirname, '..', '..');

function declaredMethods(file = path.join(root, 'index.d.ts'), className = 'Movane') {
  const ts = require(require.resolve('typescript', { paths: [root] }));
  const source = ts.createSourceFile(file, fs.readFileSync(file, 'utf8'), ts.ScriptTarget.Latest, true);
  const instance = new Map();
  const statics = new Map();
  const visit = (node) => {
    if (ts.isClassDeclaration(node) && node.name && node.name.text === className) {
      for (const member of node.members) {
        if (!ts.isMethodDeclaration(member) || !member.name) continue;
        const name = member.name.getText(source);
        const isStatic = (ts.getModifiers(member) || []).some((m) => m.kind === ts.SyntaxKind.StaticKeyword);
        const returns = member.type ? member.type.getText(source) : '';
        const entry = { async: /^Promise\s*</.test(returns) };
        const table = isStatic ? statics : instance;
        // Overloads: a method is async when every declaration returns a promise.
        const known = table.get(name);
        table.set(name, known ? { async: known.async && entry.async } : entry);
      }
    }
    ts.forEachChild(node, visit);
  };
  visit(source);
  return { instance, statics };
}

module.exports = { declaredMethods };
