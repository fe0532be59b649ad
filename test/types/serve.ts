// Uses of serve() and what it resolves with.
import { Radio, serve, Served, StationClient } from 'movane';

async function share(radio: Radio): Promise<void> {
  const served: Served = await serve(radio, {
    rigctld: '127.0.0.1:4532',
    flrig: { port: 12345 },
    panel: false,
    allow: ['192.168.1.0/24'],
    poll: 1000,
    limits: { clients: 8, idleMs: 60000 },
  });
  const rigctld: string | undefined = served.addresses.rigctld;
  const clients: StationClient[] = served.station();
  const holders: number = clients.filter((c) => c.ptt && c.protocol === 'rigctld').length;
  console.log(rigctld, holders);
  await served.close();
  // @ts-expect-error a protocol's address is "HOST:PORT", an object or false
  await serve(radio, { rigctld: 4532 });
}

export { share };
