// Compiled by the type-check test with --strict: errors are branched on by
// their code, and the code tells whether a status comes with it.
import { Movane, Radio, MovaneError, MovaneErrorCode, HamlibStatus } from 'movane';

async function errors(): Promise<void> {
  const rig = new Movane(1);
  try {
    await rig.open();
  } catch (e) {
    const err = e as MovaneError;
    const code: MovaneErrorCode = err.code;
    const message: string = err.message;
    if (err.code === 'RIG_ETIMEOUT' || err.code === 'MOVANE_UNKNOWN_STATUS') {
      const status: number = err.status;
      void status;
    } else if (err.code === 'MOVANE_OFFLINE') {
      const none: undefined = err.status;
      void none;
    }
    void [code, message];
  }
  const timeout: HamlibStatus = -5;
  const radio = new Radio(1);
  radio.on('offline', (err) => {
    const lost: boolean = err.code === 'RIG_EIO';
    void lost;
  });
  // @ts-expect-error: not a code of the module
  const unknown: MovaneErrorCode = 'ERR_TIMEOUT';
  // @ts-expect-error: a refusal of the module's own has no status
  const refused: number = ({} as MovaneError & { code: 'MOVANE_NOT_OPEN' }).status;
  void [timeout, unknown, refused];
}
void errors;
