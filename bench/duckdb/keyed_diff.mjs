// The keyed difference both ways in DuckDB, as a reference for the benchmarks:
// read both UTF-8 CSV files, left-join each way on the key, compare the columns,
// and write "AB<TAB>key" or "BA<TAB>key" for each record that is missing on the
// other side or differs. A key of several fields is written glued together, as
// tabulon's report shows it.
// usage: node keyed_diff.mjs FILE_A FILE_B OUT FIELDS KEYS
import { DuckDBInstance } from '@duckdb/node-api';

const [a, b, out, fieldsArg, keysArg] = process.argv.slice(2);
const fields = Number(fieldsArg);
const keys = Number(keysArg);
const quote = (s) => `'${s.replaceAll("'", "''")}'`;
const names = Array.from({ length: fields }, (_, i) => `c${i + 1}`);
const columns = `{${names.map((n) => `'${n}': 'VARCHAR'`).join(', ')}}`;
const read = (file) =>
  `read_csv(${quote(file)}, delim = ',', header = false, quote = '', escape = '', columns = ${columns})`;
const keyNames = names.slice(0, keys);
const compareNames = names.slice(keys);
const side = (from, to, label) => `
  SELECT '${label}' AS side, ${keyNames.map((k) => `x.${k}`).join(' || ')} AS key
  FROM ${from} x LEFT JOIN ${to} y ON ${keyNames.map((k) => `x.${k} = y.${k}`).join(' AND ')}
  WHERE y.${keyNames[0]} IS NULL OR ${compareNames.map((c) => `x.${c} IS DISTINCT FROM y.${c}`).join(' OR ')}`;

const instance = await DuckDBInstance.create(':memory:');
const db = await instance.connect();
await db.run(`CREATE TABLE a AS SELECT * FROM ${read(a)}`);
await db.run(`CREATE TABLE b AS SELECT * FROM ${read(b)}`);
await db.run(`COPY (${side('a', 'b', 'AB')} UNION ALL ${side('b', 'a', 'BA')})
  TO ${quote(out)} (FORMAT csv, HEADER false, DELIMITER '\t', QUOTE '')`);
